// The popup's chosen size and the count of its put-aways, for the window frames and settings.
export { getPopupSize, popupSizeScale, popupWindowSize, setPopupSize, type PopupSize } from './popup/popupLayout';
export { putAwayCount } from './popup/putAway';

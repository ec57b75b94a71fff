// How the other windows talk to the widget: its bridge, transport and preferences.
export { chimeFor, getWidgetBridge, lastPointerOverWidget } from './host/hostServices';
export { isMomentMuted, readWidgetPrefs, type WidgetPrefs } from './protocol/prefs';
export { shellTransport } from './protocol/transport';
export { useWidgetPrefs } from './protocol/useWidgetPrefs';
export { type WidgetBridge } from './protocol/widgetBridge';
export { NO_COMPOSITOR_TEXT } from './host/tryMoment';
export { useCompositorMissing } from './host/useCompositor';

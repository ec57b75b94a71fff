// The gallery of the widget's stills.
export { StillGallery, stillsContext, type StillsContext } from './page/WidgetStills';

// The widget's moments as a page previews and tries them.
export { type SampleContext } from './moments/previewMoment';
export { pageContext, weekOfRecords, type PageContext, type PageProject } from './page/pageContext';
export { tryMomentFromPage } from './page/tryFromPage';
export { useTrackingView } from './page/useTrackingView';
export { MOMENT_GROUPS, groupMoments, isLiveGroup, sampleLine, type MomentEntry } from './page/widgetPreviews';

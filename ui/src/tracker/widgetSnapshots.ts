// What the widget takes of the tracker window's live snapshot, for the widget's own pages.
export { candleStage, type WidgetSnapshotPace } from './mirror/widgetFace';
export { followSnapshotsEach } from './mirror/useAuxiliaryMirror';

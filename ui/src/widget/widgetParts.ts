// Pieces of the widget's face that other screens show.
export { ICONS, StatusChip } from './mini/MessageView';
export { PillStack, ProjectMenu } from './mini/WidgetParts';

// The settings' rules and texts that other screens share.
export { SENT_TEXT, buildFeedbackPayload, feedbackDeviceId, shortId, submitFeedback, syncQueueLine, validateFeedback, type FeedbackEntry, type FeedbackKind } from './help/feedback';
export { fileNameOf } from './model/autopilot';
export { printMinutes } from './model/clock';
export { quietHourChoices } from './model/quietHours';
export { toggleKeyOfColumn, type IdleReturnMode, type ToggleKey } from './model/toggles';
export { spanHours, workWindowMinutes, type WeekDay } from './model/workWindow';

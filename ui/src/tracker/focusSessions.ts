// Focus sessions: their templates and the running session's lifecycle.
export { FOCUS_LIFECYCLE_EVENT, createBreakOverLine, currentFocusSession, subscribeFocusSession } from './focus/focusLifecycle';
export { findFocusTemplate, type FocusTemplate } from './focus/templates';

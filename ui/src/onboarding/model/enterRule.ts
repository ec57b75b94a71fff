// When Enter submits the step: a plain, fresh key press whose target is not a
// control that Enter already means something to.

export interface EnterEvent {
  key: string;
  repeat?: boolean;
  isComposing?: boolean;
  defaultPrevented?: boolean;
  shiftKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
  target?: EventTarget | null;
}

/** Marks the embedded tracking panel of the timer lesson. */
export const TRACKING_PANEL_ATTR = 'data-onboarding-tracking-panel';

const CONTROL_TAGS = ['BUTTON', 'A', 'TEXTAREA', 'SELECT', 'SUMMARY', 'OPTION'];
const BUTTON_INPUTS = ['button', 'submit', 'reset', 'file', 'color', 'image'];
const CONTROL_ROLES = [
  'button',
  'link',
  'checkbox',
  'radio',
  'switch',
  'option',
  'menuitem',
  'menuitemradio',
  'menuitemcheckbox',
  'tab',
  'combobox',
  'listbox',
  'slider',
  'spinbutton',
  'textbox',
];

export function shouldSubmitOnEnter(event: EnterEvent): boolean {
  if (event.key !== 'Enter') return false;
  if (event.repeat || event.isComposing || event.defaultPrevented) return false;
  if (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return false;
  const target = event.target;
  if (!target || typeof (target as Element).tagName !== 'string') return true;
  const el = target as HTMLElement;
  if (el.isContentEditable) return false;
  if (el.closest?.(`[${TRACKING_PANEL_ATTR}]`)) return false;
  if (CONTROL_TAGS.includes(el.tagName.toUpperCase())) return false;
  if (el.tagName.toUpperCase() === 'INPUT' && BUTTON_INPUTS.includes(((el as HTMLInputElement).type || '').toLowerCase())) return false;
  const role = el.getAttribute?.('role');
  if (role && CONTROL_ROLES.includes(role.toLowerCase())) return false;
  return true;
}

// The toast's place in the top layer: above whichever modal dialog is open.
type PopoverElement = HTMLElement & { showPopover?: () => void; hidePopover?: () => void };

const isModal = (d: Element) => {
  try {
    return d.matches(':modal');
  } catch {
    // Without `:modal` every open dialog counts as modal.
    return true;
  }
};

/** The modal dialogs open now, in document order. */
export function openModalDialogs(): HTMLDialogElement[] {
  return [...document.querySelectorAll('dialog[open]')].filter(isModal) as HTMLDialogElement[];
}

/** The modal dialog opened last, or null. */
export function topModalDialog(): HTMLDialogElement | null {
  const open = openModalDialogs();
  return open[open.length - 1] ?? null;
}

const isOpen = (el: PopoverElement) => {
  try {
    return el.matches(':popover-open');
  } catch {
    return false;
  }
};

/**
 * Shows the popover as the last element of the top layer, so that it is drawn
 * above the modal dialogs open now; `again` shows an open one anew (a dialog
 * opened after it). Without popovers it stays a fixed layer of the page.
 */
export function showOnTop(el: PopoverElement | null, again: boolean): void {
  if (!el?.showPopover) return;
  try {
    const open = isOpen(el);
    if (open && !again) return;
    if (open) el.hidePopover?.();
    el.showPopover();
  } catch {
    // A popover that cannot be shown (not connected) waits for the next raise.
  }
}

export function hidePopover(el: PopoverElement | null): void {
  if (!el?.hidePopover || !isOpen(el)) return;
  try {
    el.hidePopover();
  } catch {
    // Already hidden.
  }
}

/** Calls `onChange` whenever a dialog in the document opens or closes. */
export function watchDialogs(onChange: () => void): () => void {
  if (typeof MutationObserver !== 'function') return () => {};
  const mo = new MutationObserver((records) => {
    if (records.some((r) => r.target instanceof HTMLDialogElement)) onChange();
  });
  mo.observe(document.documentElement, { subtree: true, attributes: true, attributeFilter: ['open'] });
  return () => mo.disconnect();
}

// The buttons of a confirmation dialog: Cancel, an optional "Archive instead" that opens the
// archive dialog once this one has closed, and the action.
export const ARCHIVE_INSTEAD_DELAY_MS = 200;

export const STATUS_OPTIONS = [
  { key: 'active', label: 'Active' },
  { key: 'archived', label: 'Archived' },
] as const;

export function confirmFooter(verb: string, options: { danger?: boolean; disabled?: boolean; archiveInstead?: () => void } = {}) {
  const ConfirmFooter = (close: () => void, submit: () => void) => (
    <>
      <button type="button" className="pr-button" onClick={close}>
        Cancel
      </button>
      {options.archiveInstead ? (
        <button
          type="button"
          className="pr-button"
          onClick={() => {
            close();
            window.setTimeout(() => options.archiveInstead?.(), ARCHIVE_INSTEAD_DELAY_MS);
          }}
        >
          Archive instead
        </button>
      ) : null}
      <button type="button" className={`pr-button ${options.danger ? 'is-danger' : 'is-primary'}`} disabled={options.disabled} onClick={submit}>
        {verb}
      </button>
    </>
  );
  return ConfirmFooter;
}

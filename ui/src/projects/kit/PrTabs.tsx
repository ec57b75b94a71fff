// A row of tabs with one panel: arrows, Home and End move the selection; only the selected tab is
// in the tab order. The count and badge sit beside the label and are spoken apart from it.
import { useRef, type KeyboardEvent } from 'react';

export interface PrTab {
  key: string;
  label: string;
  count?: number;
  beta?: boolean;
}

/** A tab's name as words: the label, then its count and its badge ("Projects, 1"), not "Projects1". */
export const tabName = (t: PrTab) => [t.label, t.count !== undefined ? String(t.count) : null, t.beta ? 'Beta' : null].filter(Boolean).join(', ');

export function PrTabs({ tabs, value, onChange, label, prefix }: { tabs: readonly PrTab[]; value: string; onChange: (key: string) => void; label: string; prefix: string }) {
  const row = useRef<HTMLDivElement>(null);
  const select = (index: number) => {
    const tab = tabs[(index + tabs.length) % tabs.length];
    onChange(tab.key);
    row.current?.querySelector<HTMLButtonElement>(`#${CSS.escape(`${prefix}-${tab.key}`)}`)?.focus();
  };
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const at = tabs.findIndex((t) => t.key === value);
    const moves: Record<string, number> = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: tabs.length - 1 };
    if (!(e.key in moves)) return;
    e.preventDefault();
    select(moves[e.key]);
  };
  return (
    <div className="pr-tabs" role="tablist" aria-label={label} ref={row} onKeyDown={onKeyDown}>
      {tabs.map((t) => {
        const selected = t.key === value;
        return (
          <button
            key={t.key}
            id={`${prefix}-${t.key}`}
            type="button"
            role="tab"
            aria-selected={selected}
            aria-controls={`${prefix}-panel`}
            tabIndex={selected ? 0 : -1}
            className={['pr-tab', selected ? 'is-active' : ''].filter(Boolean).join(' ')}
            aria-label={tabName(t)}
            onClick={() => onChange(t.key)}
          >
            {t.label}
            {t.count !== undefined ? <span className="pr-tab-count">{t.count}</span> : null}
            {t.beta ? <span className="pr-tab-beta">Beta</span> : null}
          </button>
        );
      })}
    </div>
  );
}

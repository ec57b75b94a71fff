// A row of tabs with one panel: arrows, Home and End move the selection; only the selected tab is
// in the tab order.
import { useRef, type KeyboardEvent, type ReactNode } from 'react';

export interface PrTab {
  key: string;
  label: string;
  count?: number;
  beta?: boolean;
}

// The count and the badge follow the label after a real space, so the tab's name reads as words
// ("Projects 1", not "Projects1") and is still its visible text; the margin makes up the space.
const Apart = ({ className = 'pr-tab-count', children }: { className?: string; children: ReactNode }) => (
  <>
    {' '}
    <span className={className}>{children}</span>
  </>
);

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
            onClick={() => onChange(t.key)}
          >
            {t.label}
            {t.count !== undefined ? <Apart>{t.count}</Apart> : null}
            {t.beta ? <Apart className="pr-tab-beta">Beta</Apart> : null}
          </button>
        );
      })}
    </div>
  );
}

// The row of tabs the diagnostics page and its overlay share.
export function TabStrip<T extends string>({ tabs, chosen, onChoose, label }: { tabs: readonly T[]; chosen: T; onChoose: (tab: T) => void; label?: string }) {
  return (
    <div role="tablist" aria-label={label} className="dev-tabs">
      {tabs.map((t) => (
        <button key={t} type="button" role="tab" aria-selected={chosen === t} onClick={() => onChoose(t)}>
          {t}
        </button>
      ))}
    </div>
  );
}

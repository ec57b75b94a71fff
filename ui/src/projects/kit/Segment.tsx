// A two-or-more-way choice of buttons (status filters, billing method).
export function Segment<T extends string>({ value, options, onChange, label }: { value: T; options: readonly { key: T; label: string }[]; onChange: (key: T) => void; label: string }) {
  return (
    <div role="group" aria-label={label} className="pr-segment">
      {options.map((o) => (
        <button key={o.key} type="button" aria-pressed={value === o.key} className={value === o.key ? 'is-active' : ''} onClick={() => onChange(o.key)}>
          {o.label}
        </button>
      ))}
    </div>
  );
}

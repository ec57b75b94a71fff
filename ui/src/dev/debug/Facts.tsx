// A list of labelled values, one term and its value a row.
export function Facts({ items, label }: { items: readonly (readonly [string, string])[]; label?: string }) {
  return (
    <dl className="dev-facts" aria-label={label}>
      {items.map(([term, value]) => (
        <div key={term} className="dev-fact">
          <dt>{term}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}

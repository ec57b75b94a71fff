// A row of labelled values.
export function Pills({ items }: { items: readonly (readonly [string, string])[] }) {
  return (
    <ul className="dev-pills">
      {items.map(([label, value]) => (
        <li key={label}>
          <span>{label}</span> <strong>{value}</strong>
        </li>
      ))}
    </ul>
  );
}

// 24 bars of minutes by hour of the day, the peak hours marked, over an axis
// of 0, 6, 12, 18 and 24.
export function HourBars({ values, marks, height, label }: { values: readonly number[]; marks: readonly number[]; height: (v: number) => number; label: string }) {
  return (
    <>
      <span className="nl-hour-bars" role="img" aria-label={label}>
        {values.map((v, h) => (
          <span key={h} className={marks.includes(h) ? 'is-peak' : undefined} style={{ height: `${height(v)}%` }} />
        ))}
      </span>
      <span className="nl-hour-axis" aria-hidden="true">
        {[0, 6, 12, 18, 24].map((h) => (
          <span key={h}>{h}</span>
        ))}
      </span>
    </>
  );
}

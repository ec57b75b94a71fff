// The row of tabs the diagnostics page and its overlay share.
import { Glyph, type GlyphName } from './devGlyphs';

export function TabStrip<T extends string>({
  tabs,
  chosen,
  onChoose,
  label,
  glyphs,
}: {
  tabs: readonly T[];
  chosen: T;
  onChoose: (tab: T) => void;
  label?: string;
  glyphs?: Partial<Record<T, GlyphName>>;
}) {
  return (
    <div role="tablist" aria-label={label} className="dev-tabs">
      {tabs.map((t) => {
        const glyph = glyphs?.[t];
        return (
          <button key={t} type="button" role="tab" aria-selected={chosen === t} onClick={() => onChoose(t)}>
            {glyph ? <Glyph name={glyph} /> : null}
            {t}
          </button>
        );
      })}
    </div>
  );
}

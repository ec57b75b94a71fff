// The candle lab: the global candle offsets and a preview of all twelve stages
// drawn with them.
import { Candle } from '../../kit/candle/Candle';
import { useDebugControls } from '../DebugProvider';
import type { CandleTuning } from '../candleTuning';
import '../dev.css';

export const OFFSET_RANGE = { min: -600, max: 600 } as const;
export const clampOffset = (n: number) => Math.min(OFFSET_RANGE.max, Math.max(OFFSET_RANGE.min, Math.round(n)));

const CONTROLS: { key: keyof CandleTuning; label: string }[] = [
  { key: 'combinedOffset', label: 'Combined Y' },
  { key: 'wickOffset', label: 'Wick container Y' },
  { key: 'flameOffset', label: 'Flame container Y' },
];
const STAGES = Array.from({ length: 12 }, (_, i) => i + 1);

export default function CandleLabPage({ onNavigate }: { onNavigate: (page: string) => void }) {
  const { candleGlobalTuning: tuning, setCandleGlobalTuning, resetCandleGlobalTuning } = useDebugControls();
  const set = (key: keyof CandleTuning, raw: string) => {
    const n = Number(raw);
    if (raw.trim() !== '' && Number.isFinite(n)) setCandleGlobalTuning({ [key]: clampOffset(n) });
  };
  return (
    <div className="dev-page">
      <header className="dev-header">
        <div>
          <h1>Vantory Lab</h1>
          <p>Adjust the wick and flame container Y per stage. Preview boxes are fixed size so the panel never shifts.</p>
        </div>
        <button type="button" onClick={() => onNavigate('dashboard')}>
          Back to Dashboard
        </button>
      </header>
      <section className="dev-card" aria-label="Global offsets (all screens)">
        <div className="dev-row">
          <h2>Global offsets (all screens)</h2>
          <button type="button" onClick={resetCandleGlobalTuning}>
            Reset offsets
          </button>
        </div>
        {CONTROLS.map((c) => (
          <div key={c.key} className="dev-slider">
            <label htmlFor={`candle-${c.key}`}>{c.label}</label>
            <input id={`candle-${c.key}`} type="range" min={OFFSET_RANGE.min} max={OFFSET_RANGE.max} step={1} value={tuning[c.key]} onChange={(e) => set(c.key, e.target.value)} />
            <input type="number" aria-label={`${c.label} value`} min={OFFSET_RANGE.min} max={OFFSET_RANGE.max} step={1} value={tuning[c.key]} onChange={(e) => set(c.key, e.target.value)} />
            <span />
          </div>
        ))}
      </section>
      <div className="dev-stage-grid">
        {STAGES.map((stage) => (
          <figure key={stage} className="dev-stage-card" data-stage={stage}>
            <Candle size={140} stage={stage} lit animate />
            <figcaption>Stage {stage}</figcaption>
          </figure>
        ))}
      </div>
    </div>
  );
}

// Stand-in for the candle drawing: a plain candle, lit or not. The desktop
// companions issue replaces it with the tuned artwork.
export interface CandleProps {
  size?: number;
  stage?: number;
  lit?: boolean;
  animated?: boolean;
}

export function Candle({ size = 40, stage = 3, lit = false }: CandleProps) {
  const body = 10 + stage * 4;
  return (
    <svg className="candle" width={size} height={size} viewBox="0 0 40 40" aria-hidden="true" data-stage={stage} data-lit={lit}>
      <rect x="14" y={38 - body} width="12" height={body} rx="2" fill="var(--candle-wax)" />
      <line x1="20" y1={38 - body} x2="20" y2={34 - body} stroke="var(--candle-wick)" strokeWidth="1.5" strokeLinecap="round" />
      {lit && <ellipse cx="20" cy={30 - body} rx="3" ry="5" fill="var(--candle-flame)" />}
    </svg>
  );
}

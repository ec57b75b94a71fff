// The candle: the body picture of its stage, the wick and the flame. Decorative.
import { candleGeometry, DEFAULT_CANDLE_TUNING, type CandleTuning } from './candleArt';
import './candle.css';

export interface CandleProps {
  size?: number;
  lit?: boolean;
  stage?: number;
  animate?: boolean;
  tuning?: CandleTuning;
  className?: string;
}

export function Candle({ size = 52, lit = true, stage = 8, animate = true, tuning = DEFAULT_CANDLE_TUNING, className }: CandleProps) {
  const g = candleGeometry(size, stage, tuning);
  const left = (w: number) => (size - w) / 2;
  const classes = ['candle', lit ? 'candle--lit' : 'candle--out', animate && lit ? 'candle--animate' : '', className ?? ''].filter(Boolean).join(' ');
  return (
    <span className={classes} aria-hidden="true" data-stage={g.stage} data-lit={lit} style={{ width: size, height: g.height }}>
      <img className="candle__body" src={g.body} alt="" width={size} height={g.height} draggable={false} />
      <img className="candle__wick" src="/Candles/stick.svg" alt="" draggable={false} style={{ left: left(g.wick.width), top: g.wick.top, width: g.wick.width, height: g.wick.height }} />
      <img className="candle__flame" src="/Candles/fire.svg" alt="" draggable={false} style={{ left: left(g.flame.width), top: g.flame.top, width: g.flame.width, height: g.flame.height }} />
      <img className="candle__wick candle__wick--front" src="/Candles/stick.svg" alt="" draggable={false} style={{ left: left(g.wick.width), top: g.wick.top, width: g.wick.width, height: g.wick.height }} />
    </span>
  );
}

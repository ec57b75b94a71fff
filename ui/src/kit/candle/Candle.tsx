// The candle: the body picture of its stage, the wick and the flame. Decorative.
import { memo, useEffect, useRef } from 'react';
import { prefersReducedMotion } from '../services/motion';
import { candleGeometry, type CandleTuning } from './candleArt';
import { useCandleTuning } from './candleTuningContext';
import { useCandleStepClock, type CandleStepClock } from './candleStep';
import { flamePose } from './flameSteps';
import './candle.css';

export interface CandleProps {
  size?: number;
  lit?: boolean;
  stage?: number;
  animate?: boolean;
  /** Defaults to the window's candle tuning. */
  tuning?: CandleTuning;
  className?: string;
}

/**
 * A picture drawn once at its shown size: turning a raster each step is cheap,
 * turning the vector picture draws it again from its paths.
 */
function rasterise(img: HTMLImageElement): string | null {
  const scale = window.devicePixelRatio || 1;
  const w = Math.ceil(img.width * scale);
  const h = Math.ceil(img.height * scale);
  if (!img.complete || !img.naturalWidth || w <= 0 || h <= 0) return null;
  try {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    canvas.getContext('2d')?.drawImage(img, 0, 0, w, h);
    return canvas.toDataURL('image/png');
  } catch {
    return null;
  }
}

/** The pose's custom properties on the candle's box: one element's style written per step. */
const FLAME_POSE = '--candle-flame-pose';
const WICK_POSE = '--candle-wick-pose';

/** Sways the flame and the wick a step at a time while lit and shown, without rendering. */
function useSway(animate: boolean, box: React.RefObject<HTMLSpanElement | null>, shape: string, clock: CandleStepClock) {
  useEffect(() => {
    const el = box.current;
    if (!animate || !el || prefersReducedMotion()) return;
    const flame = el.querySelector<HTMLImageElement>('.candle__flame');
    const wicks = [...el.querySelectorAll<HTMLImageElement>('.candle__wick')];
    const moving = [flame, ...wicks].filter((x): x is HTMLImageElement => x !== null);
    const sources = moving.map((img) => img.getAttribute('src'));
    let rastered = false;
    let step = 0;
    const pose = (at?: number) => {
      if (!rastered && moving.every((img) => img.complete)) {
        rastered = true;
        for (const img of moving) {
          const url = rasterise(img);
          if (url) img.src = url;
        }
      }
      if (at !== undefined) step = at;
      const written = step++;
      const p = flamePose(written);
      el.style.setProperty(FLAME_POSE, p.flame);
      el.style.setProperty(WICK_POSE, p.wick);
      return written;
    };
    // A hidden page (the widget switched off, the popup put away) keeps its flame still.
    let stop: (() => void) | null = null;
    const sway = (on: boolean) => {
      if (on && !stop) stop = clock(el, pose);
      else if (!on && stop) {
        stop();
        stop = null;
      }
    };
    const shown = () => sway(document.visibilityState !== 'hidden');
    shown();
    document.addEventListener('visibilitychange', shown);
    return () => {
      sway(false);
      document.removeEventListener('visibilitychange', shown);
      el.style.removeProperty(FLAME_POSE);
      el.style.removeProperty(WICK_POSE);
      moving.forEach((img, i) => {
        const src = sources[i];
        if (src) img.setAttribute('src', src);
      });
    };
  }, [animate, box, shape, clock]);
}

export const Candle = memo(function Candle({ size = 52, lit = true, stage = 8, animate = true, tuning, className }: CandleProps) {
  const windowTuning = useCandleTuning();
  const g = candleGeometry(size, stage, tuning ?? windowTuning);
  const box = useRef<HTMLSpanElement>(null);
  const swaying = animate && lit;
  const clock = useCandleStepClock();
  // A new stage or size draws the pictures again at their new size.
  useSway(swaying, box, `${size}:${g.stage}:${g.flame.width}x${g.flame.height}`, clock);
  const left = (w: number) => (size - w) / 2;
  const classes = ['candle', lit ? 'candle--lit' : 'candle--out', swaying ? 'candle--animate' : '', className ?? ''].filter(Boolean).join(' ');
  return (
    <span ref={box} className={classes} aria-hidden="true" data-stage={g.stage} data-lit={lit} style={{ width: size, height: g.height }}>
      <img className="candle__body" src={g.body} alt="" width={size} height={g.height} draggable={false} />
      <img className="candle__wick" src="/Candles/stick.svg" alt="" draggable={false} style={{ left: left(g.wick.width), top: g.wick.top, width: g.wick.width, height: g.wick.height }} />
      <img className="candle__flame" src="/Candles/fire.svg" alt="" draggable={false} style={{ left: left(g.flame.width), top: g.flame.top, width: g.flame.width, height: g.flame.height }} />
      <img className="candle__wick candle__wick--front" src="/Candles/stick.svg" alt="" draggable={false} style={{ left: left(g.wick.width), top: g.wick.top, width: g.wick.width, height: g.wick.height }} />
    </span>
  );
});

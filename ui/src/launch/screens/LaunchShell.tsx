// The launch card with its unlit candle, and the blank busy canvas.
import './cloudScreens.css';
import { Candle } from '../../kit/candle/Candle';
import { ChromeStrip, useLiveChrome } from '../../kit/components/WindowControls';

export type LaunchProgress = 'working' | number | null | undefined;

export interface LaunchShellProps {
  title: string;
  detail?: string;
  progress?: LaunchProgress;
  surface: 'canvas' | 'float';
}

/** The filled share of a numbered bar, kept between `floor` (4 % on the launch card) and 100 %. */
export const barFraction = (progress: number, floor = 0.04) => Math.min(1, Math.max(floor, progress / 100));

export function ProgressBar({ progress, floor }: { progress: LaunchProgress; floor?: number }) {
  if (progress === 'working') return <div className="launch-bar launch-bar--working" aria-hidden="true" />;
  if (typeof progress !== 'number') return null;
  return (
    <div className="launch-bar" aria-hidden="true">
      <div className="launch-bar__fill" style={{ width: `${barFraction(progress, floor) * 100}%` }} />
    </div>
  );
}

export function LaunchShell({ title, detail, progress, surface }: LaunchShellProps) {
  const chrome = useLiveChrome();
  const card = (
    <div className={`launch-shell launch-shell--${surface}`}>
      <div className="launch-card" role="status" aria-live="polite">
        <div className="launch-card__head">
          <Candle size={40} stage={3} lit={false} animate={false} />
          <h1 className="launch-card__title">{title}</h1>
        </div>
        {detail && <p className="launch-card__detail">{detail}</p>}
        <ProgressBar progress={progress} />
      </div>
    </div>
  );
  if (surface !== 'canvas') return card;
  // The canvas fills the window: an undecorated one still needs its controls to be moved, minimised or closed.
  return (
    <div className="launch-frame">
      <ChromeStrip chrome={chrome} />
      {card}
    </div>
  );
}

export function StartupCanvas() {
  return <div className="launch-canvas" aria-busy="true" />;
}

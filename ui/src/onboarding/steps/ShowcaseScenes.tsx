// The pictures of the showcase's four scenes. Each plays once while its scene is
// shown (CSS animations from the scene's mount); without animation every scene
// shows its last moment: the candle lit, the timesheet filled, the time kept,
// the earnings added up.
import { Candle } from '../../kit/candle/Candle';
import { appIdFromName, knownAppMark } from '../../kit/services/knownApps';
import type { Scene } from './showcase';
import './showcaseScenes.css';

const SAMPLE_APPS = [
  { name: 'Visual Studio Code', short: 'VS Code', title: 'index.tsx', minutes: 42 },
  { name: 'Figma', short: 'Figma', title: 'Homepage v3', minutes: 25 },
  { name: 'Google Chrome', short: 'Chrome', title: 'Pull request #128', minutes: 13 },
];
const SAMPLE_PROJECTS = [
  { name: 'Client website', colour: '#4C93FF', hours: '5h 15m', amount: 420 },
  { name: 'Brand refresh', colour: '#D9A566', hours: '3h 10m', amount: 285 },
  { name: 'Support retainer', colour: '#51D982', hours: '2h 00m', amount: 160 },
];
const money = (n: number) => `$${n.toLocaleString('en-US')}`;
const delay = (ms: number) => ({ animationDelay: `${ms}ms` });

/** The tracking panel: a pointer comes to the unlit candle, clicks, and it lights. */
function StartScene() {
  return (
    <div className="onb-art onb-art--start">
      <div className="onb-art-panel">
        <div className="onb-art-panel__top">
          <span className="onb-art-pill"><span className="onb-art-dot" style={{ background: SAMPLE_PROJECTS[0].colour }} />{SAMPLE_PROJECTS[0].name}</span>
          <span className="onb-art-panel__today">Today 3h 12m</span>
        </div>
        <div className="onb-art-panel__candle">
          <span className="onb-art-candle onb-art-candle--out"><Candle size={72} lit={false} animate={false} /></span>
          <span className="onb-art-candle onb-art-candle--lit"><Candle size={72} lit /></span>
          <span className="onb-art-glow" />
          <span className="onb-art-cursor" />
        </div>
        <div className="onb-art-panel__state">
          <span className="onb-art-state onb-art-state--idle">Not tracking</span>
          <span className="onb-art-state onb-art-state--live"><span className="onb-art-live" />Tracking · 0:00:04</span>
        </div>
        <div className="onb-art-panel__rhythm">
          <span>Focus 25m</span>
          <span>Break 5m</span>
        </div>
      </div>
    </div>
  );
}

/** Three app windows come forward in turn; each one's time lands in the timesheet. */
function FollowScene() {
  return (
    <div className="onb-art onb-art--follow">
      <div className="onb-art-windows">
        {SAMPLE_APPS.map((a, i) => (
          <div key={a.name} className={`onb-art-window onb-art-window--${i}`} style={delay(i * 1_100)}>
            <div className="onb-art-window__bar">
              <span /><span /><span />
              <em>{a.short}</em>
            </div>
            <div className="onb-art-window__body">
              <img src={knownAppMark(appIdFromName(a.name))} alt="" width={28} height={28} />
              <span>{a.title}</span>
            </div>
          </div>
        ))}
      </div>
      <div className="onb-art-sheet">
        <div className="onb-art-sheet__head">
          <span>Timesheet · Today</span>
          <span>1h 20m</span>
        </div>
        {SAMPLE_APPS.map((a, i) => (
          <div key={a.name} className="onb-art-sheet__row" style={delay(400 + i * 1_100)}>
            <img src={knownAppMark(appIdFromName(a.name))} alt="" width={16} height={16} />
            <span className="onb-art-sheet__name">{a.short}</span>
            <span className="onb-art-sheet__track"><span className="onb-art-sheet__fill" style={{ width: `${(a.minutes / 42) * 100}%`, ...delay(400 + i * 1_100) }} /></span>
            <span className="onb-art-sheet__time">{a.minutes}m</span>
          </div>
        ))}
      </div>
    </div>
  );
}

/** The widget over a quiet desktop: it notices the absence, Keep is taken, and work goes on. */
function AwayScene() {
  return (
    <div className="onb-art onb-art--away">
      <div className="onb-art-desk">
        <div className="onb-art-desk__window" />
        <div className="onb-art-widget">
          <div className="onb-art-card onb-art-card--ask">
            <strong>You stepped away</strong>
            <span>Away 6m. Keep it or drop it?</span>
            <span className="onb-art-card__buttons">
              <span className="onb-art-card__button onb-art-card__button--keep">Keep</span>
              <span className="onb-art-card__button">Drop</span>
            </span>
          </div>
          <div className="onb-art-card onb-art-card--back">
            <strong>Back to work</strong>
            <span>Kept. Back to it.</span>
          </div>
          <div className="onb-art-widget__pill">
            <Candle size={26} lit />
            <span>{SAMPLE_PROJECTS[0].name}</span>
            <em>3h 18m</em>
          </div>
        </div>
      </div>
    </div>
  );
}

/** Three projects land one after another, and the week's earnings add up with each. */
function AddsScene() {
  let sum = 0;
  const totals = SAMPLE_PROJECTS.map((p) => (sum += p.amount));
  return (
    <div className="onb-art onb-art--adds">
      <ul className="onb-art-earnings">
        {SAMPLE_PROJECTS.map((p, i) => (
          <li key={p.name} style={delay(i * 900)}>
            <span className="onb-art-dot" style={{ background: p.colour }} />
            <span className="onb-art-earnings__name">{p.name}</span>
            <span className="onb-art-earnings__hours">{p.hours}</span>
            <strong>{money(p.amount)}</strong>
          </li>
        ))}
      </ul>
      <div className="onb-art-total">
        <span>This week</span>
        <span className="onb-art-total__figures">
          {totals.map((t, i) => (
            <strong key={t} className={i === totals.length - 1 ? 'onb-art-total__last' : undefined} style={delay(i * 900)}>{money(t)}</strong>
          ))}
        </span>
      </div>
    </div>
  );
}

export function SceneArt({ scene }: { scene: Scene['id'] }) {
  if (scene === 'start') return <StartScene />;
  if (scene === 'follow') return <FollowScene />;
  if (scene === 'away') return <AwayScene />;
  return <AddsScene />;
}

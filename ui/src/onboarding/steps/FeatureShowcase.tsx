// Four scenes of what Vantory does, beside the name step. Decorative: the
// scenes only illustrate; the rotation pauses whenever nobody can watch it.
import { useEffect, useRef, useState } from 'react';
import { appIdFromName, knownAppMark } from '../../kit/services/knownApps';
import { Candle } from '../../kit/candle/Candle';
import { prefersReducedMotion } from '../lessons/motion';
import { advanceRotation, pauseRotation, resumeRotation, SHOWCASE_FADE_MS, SHOWCASE_SCENES, startRotation, untilNext, type Rotation, type Scene } from './showcase';

const SAMPLE_APPS = [
  { name: 'Visual Studio Code', minutes: 42 },
  { name: 'Figma', minutes: 25 },
  { name: 'Google Chrome', minutes: 13 },
];
const SAMPLE_PROJECTS = [
  { name: 'Client website', colour: '#4C93FF', amount: '$420' },
  { name: 'Brand refresh', colour: '#D9A566', amount: '$285' },
  { name: 'Support retainer', colour: '#51D982', amount: '$160' },
];

function SceneArt({ scene }: { scene: Scene['id'] }) {
  if (scene === 'start')
    return (
      <div className="onb-scene onb-scene--start">
        <Candle size={64} lit />
        <span className="onb-scene__pill">Live session</span>
      </div>
    );
  if (scene === 'follow')
    return (
      <ul className="onb-scene onb-scene--follow">
        {SAMPLE_APPS.map((a) => (
          <li key={a.name}>
            <img src={knownAppMark(appIdFromName(a.name))} alt="" width={24} height={24} />
            <span>{a.name}</span>
            <span className="onb-scene__bar" style={{ width: `${a.minutes * 2}px` }} />
          </li>
        ))}
      </ul>
    );
  if (scene === 'away')
    return (
      <div className="onb-scene onb-scene--away">
        <p>
          <strong>You stepped away</strong> Away 6m. Keep it or drop it?
        </p>
        <p>
          <strong>Back to work</strong> Kept. Back to it.
        </p>
      </div>
    );
  return (
    <ul className="onb-scene onb-scene--adds">
      {SAMPLE_PROJECTS.map((p) => (
        <li key={p.name}>
          <span className="onb-dot" style={{ background: p.colour }} />
          <span>{p.name}</span>
          <strong>{p.amount}</strong>
        </li>
      ))}
    </ul>
  );
}

export function FeatureShowcase() {
  const root = useRef<HTMLDivElement>(null);
  const still = useRef(prefersReducedMotion()).current;
  const [rotation, setRotation] = useState<Rotation>(() => startRotation(Date.now()));
  // Each reason to pause is kept apart: the rotation runs only when none holds.
  const holds = useRef({ pointer: false, hidden: typeof document !== 'undefined' && document.hidden, unseen: false });
  const [, setHoldsVersion] = useState(0);
  const hold = (reason: keyof typeof holds.current, on: boolean) => {
    if (holds.current[reason] === on) return;
    holds.current[reason] = on;
    const paused = Object.values(holds.current).some(Boolean);
    setRotation((r) => (paused ? pauseRotation(advanceRotation(r, Date.now()), Date.now()) : resumeRotation(r, Date.now())));
    setHoldsVersion((v) => v + 1);
  };
  const holdRef = useRef(hold);
  holdRef.current = hold;

  useEffect(() => {
    const onVisibility = () => holdRef.current('hidden', document.hidden);
    document.addEventListener('visibilitychange', onVisibility);
    let observer: IntersectionObserver | null = null;
    if (typeof IntersectionObserver === 'function' && root.current) {
      observer = new IntersectionObserver(([entry]) => holdRef.current('unseen', !entry.isIntersecting));
      observer.observe(root.current);
    }
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      observer?.disconnect();
    };
  }, []);

  useEffect(() => {
    if (still) return;
    const wait = untilNext(rotation, Date.now());
    if (wait === null) return;
    const timer = setTimeout(() => setRotation((r) => advanceRotation(r, Date.now())), wait);
    return () => clearTimeout(timer);
  }, [rotation, still]);

  const scene = SHOWCASE_SCENES[rotation.index];
  return (
    <div ref={root} className="onb-showcase" aria-hidden="true" onPointerEnter={() => hold('pointer', true)} onPointerLeave={() => hold('pointer', false)}>
      <div key={scene.id} className="onb-showcase__scene" style={{ animationDuration: `${SHOWCASE_FADE_MS}ms` }}>
        <p className="onb-showcase__headline">
          {scene.title} <em>{scene.emphasis}</em>
        </p>
        <SceneArt scene={scene.id} />
      </div>
    </div>
  );
}

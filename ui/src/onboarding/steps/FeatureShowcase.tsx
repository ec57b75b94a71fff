// Four scenes of what Vantory does, beside the name step. Decorative: the
// scenes only illustrate; the rotation pauses whenever nobody can watch it.
import { useEffect, useRef, useState } from 'react';
import { prefersReducedMotion } from '../../kit/services/motion';
import { advanceRotation, pauseRotation, resumeRotation, SHOWCASE_FADE_MS, SHOWCASE_SCENES, startRotation, untilNext, type Rotation } from './showcase';
import { SceneArt } from './ShowcaseScenes';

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

  // The scene that gave way stays under the new one while it fades out (a cross-fade).
  const [leaving, setLeaving] = useState<number | null>(null);
  const shownIndex = useRef(rotation.index);
  useEffect(() => {
    if (shownIndex.current === rotation.index) return;
    setLeaving(shownIndex.current);
    shownIndex.current = rotation.index;
  }, [rotation.index]);

  const scene = SHOWCASE_SCENES[rotation.index];
  const gone = leaving === null || leaving === rotation.index ? null : SHOWCASE_SCENES[leaving];
  const fade = { animationDuration: `${SHOWCASE_FADE_MS}ms` };
  return (
    <div ref={root} className="onb-showcase" aria-hidden="true" data-scene={scene.id} data-paused={rotation.since === null}
      onPointerEnter={() => hold('pointer', true)} onPointerLeave={() => hold('pointer', false)}>
      {gone && (
        <div key={gone.id} className="onb-showcase__scene onb-showcase__scene--leaving" style={fade}
          onAnimationEnd={(e) => e.target === e.currentTarget && setLeaving(null)}>
          <p className="onb-showcase__headline">
            {gone.title} <em>{gone.emphasis}</em>
          </p>
          <SceneArt scene={gone.id} />
        </div>
      )}
      <div key={scene.id} className="onb-showcase__scene" style={fade}>
        <p className="onb-showcase__headline">
          {scene.title} <em>{scene.emphasis}</em>
        </p>
        <SceneArt scene={scene.id} />
      </div>
    </div>
  );
}

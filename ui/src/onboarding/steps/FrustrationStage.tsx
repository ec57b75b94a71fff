// A lit candle with what it would say about each pick; with none picked, one
// sample line in turn.
import { useEffect, useState } from 'react';
import { Candle } from '../../kit/candle/Candle';
import { prefersReducedMotion } from '../../kit/services/motion';
import '../../widget/mini.css';
import { FRUSTRATION_ROTATE_MS, nudgesFor, rotatingNudge } from './frustrationNudges';

export function FrustrationStage({ picked }: { picked: readonly string[] }) {
  const [turns, setTurns] = useState(0);
  const idle = picked.length === 0;
  useEffect(() => {
    if (!idle || prefersReducedMotion()) return;
    const timer = setInterval(() => setTurns((n) => n + 1), FRUSTRATION_ROTATE_MS);
    return () => clearInterval(timer);
  }, [idle]);
  const lines = idle ? [rotatingNudge(turns)] : nudgesFor(picked);
  return (
    <div className="onb-nudges">
      <Candle size={56} lit />
      <ul>
        {lines.map((l) => (
          <li key={l.id} className="mini-chip">
            {l.text}
          </li>
        ))}
      </ul>
      <p className="onb-stage-caption">{idle ? 'Pick what gets in the way. See how Vantory helps.' : 'How Vantory helps with what you picked.'}</p>
    </div>
  );
}

// The dial's core: the candle at the day's stage, lit while the session is
// live. It sways only while the window is shown.
import { Candle } from '../../kit/candle/Candle';
import { usePageHidden } from '../pageVisibility';

/** The core is 103 units wide; its height follows the candle art. */
export const CORE_WIDTH = 103;

export function CoreCandle({ stage, lit }: { stage: number; lit: boolean }) {
  const hidden = usePageHidden();
  return <Candle size={CORE_WIDTH} stage={stage} lit={lit} animate={!hidden} />;
}

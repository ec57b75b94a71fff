// The project node's tag on the project step, and whether a colour is one of the palette's.
import { formatMoney } from '../model/currency';
import type { JourneyAnswers } from '../model/journeyAnswers';
import { PROJECT_COLORS } from '../model/journeyConstants';
import { effectiveBilling } from '../model/moves';

export function projectTag(a: JourneyAnswers): string {
  const billing = effectiveBilling(a);
  const rate = Number(a.rate);
  const amount = Number.isFinite(rate) && rate > 0 ? formatMoney(rate, a.currency, Number.isInteger(rate) ? 0 : 2) : null;
  if (billing === 'fixed') return `Fixed · ${amount ?? formatMoney(0, a.currency)}`;
  if (billing === 'hourly') return amount ? `${amount}/h` : 'Hourly';
  return 'Non-billable';
}

export const isPaletteColour = (colour: string) => (PROJECT_COLORS as readonly string[]).includes(colour.toUpperCase());

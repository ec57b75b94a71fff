// The popup's brand strip: a small candle (the fourth stage, lit while the
// session is live, never swaying) and the product's name.
import { Candle } from '../../kit/candle/Candle';
import './brandStrip.css';

export const BRAND_MARK_STAGE = 4;
export const BRAND_MARK_SIZE = 14;

export function BrandStrip({ live }: { live: boolean }) {
  return (
    <span className="tracker-popup__brand">
      <Candle className="tracker-popup__brand-mark" size={BRAND_MARK_SIZE} stage={BRAND_MARK_STAGE} lit={live} animate={false} />
      <span className="tracker-popup__brand-name">Vantory</span>
    </span>
  );
}

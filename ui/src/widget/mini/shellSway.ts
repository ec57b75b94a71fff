// The lit candle's swaying pictures as the shell draws them over the widget's window
// (`sway_flame`): each of the flame and the wicks, already drawn at its shown size, with the pose
// of each step of the cycle in the window's pixels. The pictures are handed over only while the
// candle and the pill are all the widget shows, the flame fully lit, and the pictures drawn.
import { flamePoseParts, POSE_CYCLE } from '../../kit/candle/flameSteps';

/** One picture: a PNG drawn into (0, 0, width, height), carried by `poses` (xx, yx, xy, yy, x0, y0). */
export interface SwayPicture {
  png: string;
  width: number;
  height: number;
  opacity: number;
  poses: number[][];
}

/** The class that hides the page's own swaying pictures while the shell draws them. */
export const SHELL_SWAYS = 'candle--shell-sways';

const PNG_URL = 'data:image/png;base64,';

/**
 * The pose that carries a box (its corner at `x`, `y`) as CSS does `rotate(turn) scaleY(stretch)`
 * about its point (`ox`, `oy`) (from the corner): as cairo's matrix.
 */
export function poseMatrix(x: number, y: number, ox: number, oy: number, turn: number, stretch: number): number[] {
  const a = (turn * Math.PI) / 180;
  const cos = Math.cos(a);
  const sin = Math.sin(a);
  return [cos, sin, -sin * stretch, cos * stretch, x + ox - cos * ox + sin * stretch * oy, y + oy - sin * ox - cos * stretch * oy];
}

/** A length of the style's origin: pixels, or a share of `size`; the middle when unreadable. */
function originPart(text: string | undefined, size: number): number {
  const v = parseFloat(text ?? '');
  if (!Number.isFinite(v)) return size / 2;
  return text!.trim().endsWith('%') ? (v / 100) * size : v;
}

/** A side of the picture's box: its own style's length, else its laid-out one. */
function side(styled: string, laid: number): number {
  const v = parseFloat(styled);
  return Number.isFinite(v) ? v : laid;
}

/**
 * The candle `box`'s swaying pictures for the shell, in the window's pixels (the view's top lies
 * `top` rows below the window's); null while they are not to be handed over.
 */
export function swayPictures(root: HTMLElement, box: HTMLElement, top: number): SwayPicture[] | null {
  const column = root.querySelector<HTMLElement>('.mini__column');
  const slot = root.querySelector('.mini__slot');
  // Only the candle and the pill: nothing else is drawn near the pictures, and nothing moves them.
  if (!column || !slot || slot.childElementCount > 0 || column.style.transform) return null;
  const images = [...box.querySelectorAll<HTMLImageElement>('.candle__wick, .candle__flame')];
  if (!images.some((img) => img.classList.contains('candle__flame'))) return null;
  const at = box.getBoundingClientRect();
  const pictures: SwayPicture[] = [];
  for (const img of images) {
    const src = img.getAttribute('src') ?? '';
    if (!src.startsWith(PNG_URL)) return null;
    const style = getComputedStyle(img);
    const opacity = style.opacity === '' ? 1 : Number(style.opacity);
    const flame = img.classList.contains('candle__flame');
    // A flame still lighting up fades in: the page draws that.
    if (!Number.isFinite(opacity) || (flame && opacity !== 1)) return null;
    const laidWidth = side(img.style.width, img.offsetWidth);
    const laidHeight = side(img.style.height, img.offsetHeight);
    // WebKit draws a turned picture into its box snapped to whole pixels (each edge to its nearest:
    // a box of 3.12 from 24.44 is drawn 4 wide), turned about the origin of the box as laid out.
    const left = at.left + side(img.style.left, img.offsetLeft);
    const high = at.top + side(img.style.top, img.offsetTop);
    const x = Math.round(left);
    const y = Math.round(high);
    const width = Math.round(left + laidWidth) - x;
    const height = Math.round(high + laidHeight) - y;
    if (!(width > 0 && height > 0)) return null;
    const [ox, oy] = (style.transformOrigin || '').split(/\s+/);
    const px = originPart(ox, laidWidth);
    const py = originPart(oy, laidHeight);
    const poses = Array.from({ length: POSE_CYCLE }, (_, step) => {
      const p = flamePoseParts(step);
      return flame ? poseMatrix(x, y + top, px, py, p.flame.turn, p.flame.stretch) : poseMatrix(x, y + top, px, py, p.wick.turn, 1);
    });
    pictures.push({ png: src, width, height, opacity, poses });
  }
  return pictures;
}

/** What tells two hand-overs apart: where and how the pictures are drawn, not their bytes. */
export function swaySignature(pictures: SwayPicture[] | null): string {
  return pictures ? JSON.stringify(pictures.map((p) => [p.width, p.height, p.opacity, p.poses[0], p.png.length])) : '';
}

// The portrait picture: 1200 × 630, drawn with the bundled fonts in the
// theme's colours.
import '@fontsource/instrument-serif/400.css';
import '@fontsource/instrument-serif/400-italic.css';
import '@fontsource/poppins/400.css';
import '@fontsource/poppins/500.css';

export const IMAGE_WIDTH = 1200;
export const IMAGE_HEIGHT = 630;

const FONTS = ["400 92px 'Instrument Serif'", "italic 400 42px 'Instrument Serif'", '500 20px Poppins', '400 20px Poppins'];

export interface PortraitText {
  name: string;
  signature: string;
  also: string[];
  facts: string[] | null;
  footer: string;
}

function themeColour(name: string, fallback: string): string {
  const v = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  return v || fallback;
}

export async function drawPortrait(canvas: HTMLCanvasElement, text: PortraitText): Promise<void> {
  await Promise.all(FONTS.map((f) => document.fonts?.load(f).catch(() => undefined)));
  canvas.width = IMAGE_WIDTH;
  canvas.height = IMAGE_HEIGHT;
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  const colours = {
    panel: themeColour('--panel', '#fbf8f3'),
    accent: themeColour('--accent', '#c77d4c'),
    strong: themeColour('--strong', '#1f1b16'),
    text: themeColour('--text', '#3a342c'),
    muted: themeColour('--muted', '#857b6f'),
  };
  ctx.fillStyle = colours.panel;
  ctx.fillRect(0, 0, IMAGE_WIDTH, IMAGE_HEIGHT);
  ctx.textAlign = 'left';
  const write = (t: string, x: number, y: number, font: string, colour: string, spacing = 0) => {
    ctx.font = font;
    ctx.fillStyle = colour;
    (ctx as CanvasRenderingContext2D & { letterSpacing?: string }).letterSpacing = `${spacing}px`;
    ctx.fillText(t, x, y);
  };
  write('YOUR RHYTHM', 84, 128, '500 19px Poppins', colours.accent, 3);
  write(text.name, 80, 222, "400 92px 'Instrument Serif'", colours.strong);
  write(text.signature, 84, 272, '500 22px Poppins', colours.accent, 1.2);
  if (text.also.length) write(`Also ${text.also.join(' and ')}`, 84, 364, "italic 400 42px 'Instrument Serif'", colours.text);
  if (text.facts?.length) write(text.facts.join('  ·  '), 84, 500, '400 19px Poppins', colours.muted);
  write(text.footer, 84, 566, '400 18px Poppins', colours.muted);
}

/** Puts the picture on the clipboard. Called inside the click: the write starts before any await. */
export function copyCanvas(canvas: HTMLCanvasElement): Promise<void> {
  const blob = new Promise<Blob>((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('no image'))), 'image/png'));
  return navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
}

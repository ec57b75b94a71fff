// The candle pictures of the board. Placeholder drawings until the widget's candle set
// (/Candles/8.svg, stick.svg, fire.svg) lands; then these three addresses point there.
const svg = (body: string) => `data:image/svg+xml,${encodeURIComponent(`<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36">${body}</svg>`)}`;

export const CANDLE_ART = {
  body: svg('<rect x="12" y="14" width="12" height="20" rx="2" fill="#f1e4cf" stroke="#c9b28c"/>'),
  stick: svg('<rect x="17.3" y="9" width="1.4" height="6" rx="0.7" fill="#3d342b"/>'),
  fire: svg('<path d="M18 1c3 4 4 6 4 8a4 4 0 0 1-8 0c0-2 1-4 4-8z" fill="#f2a33a"/>'),
};

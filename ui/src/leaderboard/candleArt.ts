// The candle pictures of the board: the widget's candle set, shipped under /Candles.
export const CANDLE_ART = {
  body: '/Candles/8.svg',
  stick: '/Candles/stick.svg',
  fire: '/Candles/fire.svg',
};

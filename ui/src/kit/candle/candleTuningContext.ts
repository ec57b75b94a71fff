// The candle tuning every candle in a window draws with; the developer
// controls provide it, a window without them draws with the defaults.
import { createContext, useContext } from 'react';
import { DEFAULT_CANDLE_TUNING, type CandleTuning } from './candleArt';

export const CandleTuningContext = createContext<CandleTuning>(DEFAULT_CANDLE_TUNING);

export const useCandleTuning = () => useContext(CandleTuningContext);

// How a swaying candle's step reaches the screen. By default the step is written at once; a
// window that must draw each step in a fresh copy of its view (the widget, painted without
// compositing) provides a painter that writes it when that copy is drawn.
import { createContext, useContext } from 'react';

/** Writes one step of the candle `box` (the `write` callback), now or with the next fresh copy. */
export type CandleStepPainter = (box: HTMLElement, write: () => void) => void;

export const writeStepNow: CandleStepPainter = (_box, write) => write();

export const CandleStepContext = createContext<CandleStepPainter>(writeStepNow);

export const useCandleStepPainter = () => useContext(CandleStepContext);

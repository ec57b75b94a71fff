// What moves a swaying candle from step to step. By default a timer of its own; a window that
// must draw each step in a fresh copy of its view (the widget, painted without compositing)
// provides a beat of its own that writes each step as that copy is drawn.
import { createContext, useContext } from 'react';
import { FLAME_STEP_MS } from './flameSteps';

/** Writes the candle's next pose, or pose `at` going on from there; returns the step it wrote. */
export type CandleStep = (at?: number) => number;

/** Calls `step` (which writes one step of the candle `box`) at once and on each step; returns the stop. */
export type CandleStepClock = (box: HTMLElement, step: CandleStep) => () => void;

export const ownTimer: CandleStepClock = (_box, step) => {
  step();
  const timer = setInterval(() => step(), FLAME_STEP_MS);
  return () => clearInterval(timer);
};

export const CandleStepContext = createContext<CandleStepClock>(ownTimer);

export const useCandleStepClock = () => useContext(CandleStepContext);

import { afterEach, describe, expect, it } from 'vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { TimeTrackingContext, type TimeTrackingValue } from '../trackingContext';
import { usePageHidden } from '../pageVisibility';
import { FrozenWhileHidden, useTrackingView } from './FrozenWhileHidden';

function setHidden(hidden: boolean) {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}

afterEach(() => {
  cleanup();
  setHidden(false);
});

let renders = 0;
function Seconds() {
  renders++;
  return <span data-testid="seconds">{useTrackingView().liveTotalSeconds}</span>;
}

let tickOnce: () => void = () => {};
function Window() {
  const [seconds, setSeconds] = useState(0);
  tickOnce = () => setSeconds((s) => s + 1);
  const tracking = { liveTotalSeconds: seconds } as TimeTrackingValue;
  const hidden = usePageHidden();
  return (
    <TimeTrackingContext.Provider value={tracking}>
      <FrozenWhileHidden hidden={hidden} tracking={tracking}>
        <Seconds />
      </FrozenWhileHidden>
    </TimeTrackingContext.Provider>
  );
}

describe('a view held still while its window is hidden', () => {
  it('renders on every second while shown, not at all while hidden, and once with the current value when shown again', () => {
    renders = 0;
    render(<Window />);
    act(() => tickOnce());
    expect(screen.getByTestId('seconds').textContent).toBe('1');
    const shownRenders = renders;

    act(() => setHidden(true));
    for (let i = 0; i < 5; i++) act(() => tickOnce());
    expect(renders).toBe(shownRenders);
    expect(screen.getByTestId('seconds').textContent).toBe('1');

    act(() => setHidden(false));
    expect(renders).toBe(shownRenders + 1);
    expect(screen.getByTestId('seconds').textContent).toBe('6');
  });
});

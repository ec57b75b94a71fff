// The savings step's worth chips: the worth the figures use is the one shown chosen.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { initialAnswers, type JourneyAnswers } from '../model/journeyAnswers';
import { enterAdjust } from '../model/moves';
import { savingsStep } from './TimeSteps';
import type { StepProps } from './stepTypes';

afterEach(cleanup);

function Savings({ start }: { start: JourneyAnswers }) {
  const [answers, setAnswers] = useState(start);
  const props = {
    step: 'savings', answers, platform: 'windows', jump: () => undefined, checkpoint: () => undefined, next: () => undefined, skip: () => undefined,
    update: (p: Partial<JourneyAnswers> | ((a: JourneyAnswers) => JourneyAnswers)) => setAnswers((a) => (typeof p === 'function' ? p(a) : { ...a, ...p })),
  } as unknown as StepProps;
  return <>{savingsStep(props).body}</>;
}

const pressed = () => screen.getAllByRole('button').filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.textContent);
const ownValue = () => (screen.queryByLabelText('Your own hourly value') as HTMLInputElement | null)?.value ?? null;
const yearLine = () => screen.getByText(/a year, at/).textContent;

describe('the worth chosen on the savings step', () => {
  it.each<[string, Partial<JourneyAnswers>, string[], string | null, string]>([
    ['an hourly project at 80: Other, holding 80', { billing: 'hourly', rate: '80' }, ['Other'], '80', '$20,800 a year, at $80 an hour'],
    ['an hourly project at 50: its chip', { billing: 'hourly', rate: '50' }, ['$50'], null, '$13,000 a year, at $50 an hour'],
    ['a fractional rate: Other, holding it', { billing: 'hourly', rate: '42.5' }, ['Other'], '42.5', '$11,050 a year, at $42.50 an hour'],
    ['no billing: the second chip', { billing: 'none', rate: '' }, ['$30'], null, '$7,800 a year, at $30 an hour'],
  ])('%s', (_name, over, chosen, own, year) => {
    const start = enterAdjust('savings', { ...initialAnswers({ currency: 'USD' }), slipping: 60, ...over });
    render(<Savings start={start} />);
    expect(pressed()).toEqual(chosen);
    expect(ownValue()).toBe(own);
    expect(yearLine()).toBe(year);
  });

  it('a chip picked over the rate replaces it, and Other brings back a field of its own', () => {
    render(<Savings start={enterAdjust('savings', { ...initialAnswers({ currency: 'USD' }), slipping: 60, billing: 'hourly', rate: '80' })} />);
    fireEvent.click(screen.getByRole('button', { name: '$100' }));
    expect(pressed()).toEqual(['$100']);
    expect(ownValue()).toBeNull();
    expect(yearLine()).toBe('$26,000 a year, at $100 an hour');
    fireEvent.click(screen.getByRole('button', { name: 'Other' }));
    expect(pressed()).toEqual(['Other']);
    fireEvent.change(screen.getByLabelText('Your own hourly value'), { target: { value: '90' } });
    expect(yearLine()).toBe('$23,400 a year, at $90 an hour');
  });
});

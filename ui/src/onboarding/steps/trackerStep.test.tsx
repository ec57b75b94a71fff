// The tracker step: once a tool is picked, the reasons come with their question
// shown, the visible text being the group's name; "Nothing yet" takes both away.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { initialAnswers, type JourneyAnswers } from '../model/journeyAnswers';
import { trackerStep } from './AboutYouSteps';
import type { StepProps } from './stepTypes';

afterEach(cleanup);

function Tracker() {
  const [answers, setAnswers] = useState(initialAnswers());
  const props = {
    step: 'tracker', answers, platform: 'linux', jump: () => undefined, checkpoint: () => undefined, next: () => undefined, skip: () => undefined,
    update: (p: Partial<JourneyAnswers> | ((a: JourneyAnswers) => JourneyAnswers)) => setAnswers((a) => (typeof p === 'function' ? p(a) : { ...a, ...p })),
  } as unknown as StepProps;
  return <>{trackerStep(props).body}</>;
}

const QUESTION = 'What made you look elsewhere?';

describe('the reasons of the tracker step', () => {
  it('show their question once a tool is picked, and go with "Nothing yet"', () => {
    render(<Tracker />);
    expect(screen.queryByText(QUESTION)).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Clockify' }));
    const question = screen.getByText(QUESTION);
    const group = screen.getByRole('group', { name: QUESTION });
    expect(group.getAttribute('aria-labelledby')).toBe(question.id);
    expect(group.contains(screen.getByRole('button', { name: 'Too manual' }))).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: /Nothing yet/ }));
    expect(screen.queryByText(QUESTION)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Too manual' })).toBeNull();
  });
});

// The check-in card's field: the previous note as its placeholder, on one line; "Same as before" pins it as written.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { CheckinCard, type CheckinCardProps } from './MessageView';

afterEach(cleanup);

const noop = () => {};
const card = (previous: string | null, onPin: (text: string) => void = noop): CheckinCardProps => ({
  message: { id: 'c1', priority: 'check-in', moment: 'check-in', text: 'What did you do since 9:00?', ttlMs: 120_000, actions: [] },
  draft: '',
  previous,
  error: null,
  saving: false,
  onDraft: noop,
  onPin,
  onAction: noop,
  onInputFocus: noop,
  onTakeKeys: noop,
  onLeaveInput: noop,
  onHover: noop,
});

describe('the check-in card', () => {
  it.each([
    ['two lines', 'Loaded kiln\nCone 6 glaze', 'Loaded kiln Cone 6 glaze'],
    ['blank lines and tabs', 'Loaded kiln\r\n\r\n\tCone 6 ', 'Loaded kiln Cone 6'],
    ['one line', 'Trimmed bowls', 'Trimmed bowls'],
    ['no previous note', null, 'A few words on what got done'],
  ])('placeholder with %s', (_, previous, shown) => {
    render(<CheckinCard {...card(previous)} />);
    expect(screen.getByRole('textbox', { name: 'What you did' }).getAttribute('placeholder')).toBe(shown);
  });

  it('"Same as before" pins the previous note with its lines', () => {
    const onPin = vi.fn();
    render(<CheckinCard {...card('Loaded kiln\nCone 6 glaze', onPin)} />);
    fireEvent.click(screen.getByRole('button', { name: /^Same as before/ }));
    expect(onPin).toHaveBeenCalledWith('Loaded kiln\nCone 6 glaze');
  });
});

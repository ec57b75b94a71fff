import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import { StatusChip } from './chips';

afterEach(cleanup);

describe('status chip', () => {
  it.each([
    ['active', 'Active', 'is-dot'],
    ['archived', 'Archived', 'is-hollow'],
    ['paused', 'paused', 'is-dot'],
  ])('kind %s reads "%s" beside a %s mark', (kind, label, mark) => {
    const { container } = render(<StatusChip kind={kind} />);
    const chip = container.querySelector('.pr-chip')!;
    expect(chip.classList.contains(`pr-chip-${kind}`)).toBe(true);
    expect(chip.textContent).toBe(label);
    expect(chip.querySelector('.pr-chip-mark')!.classList.contains(mark)).toBe(true);
  });

  it('children replace the label and keep the mark', () => {
    const { container } = render(<StatusChip kind="archived">Hidden</StatusChip>);
    expect(container.textContent).toBe('Hidden');
    expect(container.querySelector('.pr-chip-mark.is-hollow')).not.toBeNull();
  });
});

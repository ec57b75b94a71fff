import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { PrMenu } from './PrMenu';
import { PrSwitch } from './PrSwitch';
import { PrTabs } from './PrTabs';

afterEach(cleanup);

const nextFrame = () => act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));

describe('menu', () => {
  it('with only disabled items it focuses nothing and the arrows do nothing', async () => {
    const chosen = vi.fn();
    render(<PrMenu label="More project actions" items={[{ label: 'Archive project', hint: 'Stop or switch first', disabled: true, onSelect: chosen }, null, false]} />);
    const trigger = screen.getByRole('button', { name: 'More project actions' });
    trigger.focus();
    fireEvent.click(trigger);
    await nextFrame();
    screen.getByRole('menu', { name: 'More project actions' });
    expect(screen.getAllByRole('menuitem')).toHaveLength(1);
    expect(document.activeElement).toBe(trigger);
    // The keys reach the trigger, which keeps the focus: they are taken (false: default prevented), so the
    // page under the menu does not scroll, and the focus stays.
    expect(fireEvent.keyDown(trigger, { key: 'ArrowDown' })).toBe(false);
    expect(fireEvent.keyDown(trigger, { key: 'ArrowUp' })).toBe(false);
    expect(document.activeElement).toBe(trigger);
    expect(chosen).not.toHaveBeenCalled();
  });

  it('choosing an item closes the menu before the item runs', async () => {
    const order: string[] = [];
    render(<PrMenu label="Actions" onOpenChange={(open) => order.push(open ? 'open' : 'closed')} items={[{ label: 'Start tracking', onSelect: () => order.push('chosen') }]} />);
    fireEvent.click(screen.getByRole('button', { name: 'Actions' }));
    await nextFrame();
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: /Start tracking/ }));
    fireEvent.click(screen.getByRole('menuitem', { name: /Start tracking/ }));
    expect(order).toEqual(['open', 'closed', 'chosen']);
    expect(screen.queryByRole('menu')).toBeNull();
  });
});

describe('switch and tabs', () => {
  it.each([true, false])('a switch that is %s asks for the opposite', (checked) => {
    const change = vi.fn();
    render(<PrSwitch label="Auto-start" checked={checked} onChange={change} />);
    const sw = screen.getByRole('switch', { name: 'Auto-start' });
    expect(sw.classList.contains('is-on')).toBe(checked);
    fireEvent.click(sw);
    expect(change).toHaveBeenCalledWith(!checked);
  });

  it('a tab shows a count of 0 and none when it has none, and a Beta badge when asked', () => {
    render(
      <PrTabs
        prefix="t"
        label="Views"
        value="a"
        onChange={() => {}}
        tabs={[
          { key: 'a', label: 'Overview' },
          { key: 'b', label: 'Time entries', count: 0, beta: true },
        ]}
      />,
    );
    expect(document.querySelector('#t-a .pr-tab-count')).toBeNull();
    expect(document.querySelector('#t-b .pr-tab-count')?.textContent).toBe('0');
    expect(document.querySelector('#t-b .pr-tab-beta')?.textContent).toBe('Beta');
    // Named in words from its own text: the count and badge apart from the label.
    expect(screen.getByRole('tab', { name: 'Time entries 0 Beta' }).id).toBe('t-b');
    expect(document.querySelector('#t-b')?.getAttribute('aria-controls')).toBe('t-panel');
  });
});

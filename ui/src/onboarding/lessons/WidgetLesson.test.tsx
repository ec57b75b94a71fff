// The widget lesson: hover, switch on the menu, the tour, and another session left alone.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { mountLesson, newKit, type Kit } from './lessonTestKit';
import { WidgetLesson } from './WidgetLesson';

let kit: Kit;
const mount = (widget = 0) => mountLesson(kit, (p) => <WidgetLesson {...p} />, { widget });
const pill = () => screen.getByRole('button', { name: /Not tracking|Personal Projects|Admin & email/ });

beforeEach(() => {
  vi.useFakeTimers();
  kit = newKit();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the widget lesson', () => {
  it('rises from hover to the switch, starts the practice, tours the buttons and ends', async () => {
    const { container } = await mount();
    expect(screen.getByText('Hover your widget')).toBeTruthy();
    fireEvent.pointerEnter(container.querySelector('.onb-widget')!);
    expect(kit.answers.lesson.widget).toBe(1);
    expect(screen.getByText('Click to switch projects')).toBeTruthy();
    fireEvent.click(pill());
    expect(screen.getByText('Switch to another project')).toBeTruthy();
    fireEvent.click(screen.getByRole('menuitem', { name: /Admin & email/ }));
    await act(async () => {});
    expect(kit.practiceStarts).toHaveLength(1);
    expect(screen.getByText('Now on Admin & email')).toBeTruthy();
    expect(kit.answers.lesson.widget).toBe(2);
    const lit = () => container.querySelector('[data-highlight]')?.getAttribute('data-tour');
    await act(async () => {
      vi.advanceTimersByTime(10);
    });
    expect(lit()).toBe('break');
    await act(async () => {
      vi.advanceTimersByTime(1_700);
    });
    expect(lit()).toBe('stop');
    await act(async () => {
      vi.advanceTimersByTime(1_700);
    });
    expect(lit()).toBe('panel');
    await act(async () => {
      vi.advanceTimersByTime(1_700);
    });
    expect(kit.answers.lesson.widget).toBe(3);
    expect(screen.getAllByText('That’s me. I stay above every app.').length).toBeGreaterThan(0);
    expect(kit.saves).toBe(3);
  });

  it('leaves another running session alone', async () => {
    kit.external = true;
    const { container } = await mount(1);
    fireEvent.pointerEnter(container.querySelector('.onb-widget')!);
    fireEvent.click(pill());
    fireEvent.click(screen.getByRole('menuitem', { name: /Personal Projects/ }));
    await act(async () => {});
    expect(kit.practiceStarts).toEqual([]);
    expect(screen.getByText('Another session is running. I leave it alone.')).toBeTruthy();
  });
});

describe('the lesson widget’s menu', () => {
  it('is the widget’s own: its check-in switch changes only the view, and it offers the two projects alone', async () => {
    const { container } = await mount(1);
    fireEvent.click(pill());
    const menu = container.querySelector('.mini-menu[data-region="menu"]');
    expect(menu).toBeTruthy();
    const toggle = screen.getByRole('menuitemcheckbox', { name: /Ask me every 30 minutes/ });
    expect(toggle.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(toggle);
    expect(screen.getByRole('menuitemcheckbox').getAttribute('aria-checked')).toBe('false');
    expect(kit.saves).toBe(0);
    expect(screen.getAllByRole('menuitem').map((b) => b.textContent)).toEqual(['Personal Projects', 'Admin & email']);
  });
});

// The project menu's items, as the live widget, the widget page and the onboarding lesson draw it.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { ProjectMenu, type ProjectMenuProps } from './WidgetParts';

const noop = () => {};
const base: ProjectMenuProps = { projects: [{ id: 'a', name: 'Alpha', color: '#EF4444' }], tracking: true, onBreak: false, activeId: 'a', onPick: noop };
const items = () => [...document.querySelectorAll('.mini-menu button, .mini-menu p')].map((el) => `${el.textContent}${el.querySelector('svg[aria-label="current"]') ? ' (current)' : ''}`);

afterEach(cleanup);

describe('the project menu', () => {
  const checkin = { on: true, minutes: 15, onToggle: noop };
  it.each<[string, Partial<ProjectMenuProps>, (string | null)[]]>([
    ['tracking, with the switch, a note and all projects', { checkin, onNote: noop, onAll: noop }, ['Ask me every 15 minutes', 'Alpha (current)', 'Add a note', 'All projects']],
    ['not tracking: no note, the caption, no check mark', { tracking: false, onNote: noop, onAll: noop }, ['Start on…', 'Alpha', 'All projects']],
    ['no switch when none is given', { checkin: null, onAll: noop }, ['Alpha (current)', 'All projects']],
    ['the switch whenever one is given, even when not tracking', { tracking: false, checkin }, ['Ask me every 15 minutes', 'Start on…', 'Alpha']],
    ['no projects', { projects: [], onAll: noop }, ['No projects yet', 'All projects']],
  ])('%s', (_, props, expected) => {
    render(<ProjectMenu {...base} {...props} />);
    expect(items()).toEqual(expected);
    expect(screen.getByRole('menu').querySelectorAll('hr').length).toBe((props.checkin ? 1 : 0) + (props.onAll || (props.onNote && props.tracking !== false) ? 1 : 0));
  });
});

describe('the project menu by keyboard', () => {
  const two = [{ id: 'a', name: 'Alpha', color: '#EF4444' }, { id: 'b', name: 'Beta', color: '' }];
  const focused = () => document.activeElement?.textContent;

  it('the live menu takes the focus to its first item; arrows, Home and End move and wrap', () => {
    render(<ProjectMenu {...base} projects={two} checkin={{ on: true, minutes: 20, onToggle: noop }} onAll={noop} takeFocus />);
    expect(focused()).toBe('Ask me every 20 minutes');
    const menu = screen.getByRole('menu');
    const steps: [string, string][] = [['ArrowDown', 'Alpha'], ['ArrowDown', 'Beta'], ['ArrowDown', 'All projects'], ['ArrowDown', 'Ask me every 20 minutes'],
      ['ArrowUp', 'All projects'], ['Home', 'Ask me every 20 minutes'], ['End', 'All projects']];
    for (const [key, to] of steps) {
      fireEvent.keyDown(document.activeElement ?? menu, { key });
      expect(focused(), `${key} goes to ${to}`).toBe(to);
    }
  });

  it('a still picture of the menu leaves the focus where it was', () => {
    const { rerender } = render(<button type="button">before</button>);
    screen.getByText('before').focus();
    rerender(<><button type="button">before</button><ProjectMenu {...base} projects={two} /></>);
    expect(screen.getByRole('menu')).toBeTruthy();
    expect(focused()).toBe('before');
  });
});

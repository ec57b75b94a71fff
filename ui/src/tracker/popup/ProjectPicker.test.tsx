// The project picker's keys and its outside press.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useRef, useState } from 'react';
import type { Project } from '../../kit/data/records';
import { ProjectPicker } from './ProjectPicker';
import { menuKeyTarget } from '../../kit/controls/menuKeys';

afterEach(cleanup);

const project = (id: string, name: string): Project => ({ id, name, color: '#EF4444', status: 'active' }) as Project;
const ITEMS = [project('a', 'Alpha'), project('b', 'Beta'), project('c', 'Gamma')];

describe('where a key moves in the picker', () => {
  it.each([
    ['ArrowDown', 0, 1],
    ['ArrowDown', 4, 0],
    ['ArrowDown', -1, 0],
    ['ArrowUp', 0, 4],
    ['ArrowUp', 3, 2],
    ['ArrowUp', -1, 4],
    ['Home', 3, 0],
    ['End', 1, 4],
    ['ArrowRight', 1, null],
    ['Enter', 1, null],
  ])('%s from %i goes to %s', (key, from, to) => expect(menuKeyTarget(key, from, 5)).toBe(to));

  it('an empty picker goes nowhere', () => expect(menuKeyTarget('ArrowDown', -1, 0)).toBeNull());
});

function Host({ onChange, onAdd, onManage }: { onChange: (id: string) => void; onAdd: () => void; onManage: () => void }) {
  const [open, setOpen] = useState(false);
  const [selected, setSelected] = useState('b');
  const pill = useRef<HTMLButtonElement>(null);
  return (
    <div>
      <button ref={pill} type="button" onClick={() => setOpen((o) => !o)}>
        Pill
      </button>
      <button type="button">Elsewhere</button>
      {open && (
        <ProjectPicker
          items={ITEMS}
          selectedId={selected}
          totals={{ a: 65, b: 3600 }}
          anchor={pill}
          onChoose={(p) => {
            setSelected(p.id);
            setOpen(false);
            onChange(p.id);
          }}
          onClose={() => setOpen(false)}
          onAddProject={onAdd}
          onManageProjects={onManage}
        />
      )}
    </div>
  );
}

const setUp = () => {
  const spies = { onChange: vi.fn(), onAdd: vi.fn(), onManage: vi.fn() };
  render(<Host {...spies} />);
  return { ...spies, user: userEvent.setup() };
};

describe('the project picker', () => {
  it('opens on the selected project; arrows, Home and End move over projects and actions', async () => {
    const { user } = setUp();
    await user.click(screen.getByRole('button', { name: 'Pill' }));
    const items = screen.getAllByRole('menuitemradio');
    expect(items.map((i) => i.textContent)).toEqual(['Alpha1m', 'Beta1h 0m', 'Gamma0m']);
    expect(items.map((i) => i.getAttribute('aria-label'))).toEqual(['Alpha, 1m', 'Beta, 1h 0m', 'Gamma, 0m']);
    expect(items[1].getAttribute('aria-checked')).toBe('true');
    expect(document.activeElement).toBe(items[1]);
    await user.keyboard('{ArrowDown}');
    expect(document.activeElement).toBe(items[2]);
    await user.keyboard('{ArrowDown}');
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Add project' }));
    await user.keyboard('{End}');
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Manage projects' }));
    await user.keyboard('{ArrowDown}');
    expect(document.activeElement).toBe(items[0]);
    await user.keyboard('{ArrowUp}');
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Manage projects' }));
    await user.keyboard('{Home}');
    expect(document.activeElement).toBe(items[0]);
  });

  it('Enter on an item chooses it and gives the focus back to the pill', async () => {
    const { user, onChange } = setUp();
    await user.click(screen.getByRole('button', { name: 'Pill' }));
    await user.keyboard('{Home}{Enter}');
    expect(onChange).toHaveBeenCalledWith('a');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Pill' }));
  });

  it('closes when the window loses the focus to another application', async () => {
    const { user, onChange } = setUp();
    await user.click(screen.getByRole('button', { name: 'Pill' }));
    expect(screen.getByRole('menu', { name: 'Switch project' })).toBeTruthy();
    act(() => {
      window.dispatchEvent(new FocusEvent('blur'));
    });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });

  it('Escape closes it and gives the focus back to the pill', async () => {
    const { user, onChange } = setUp();
    await user.click(screen.getByRole('button', { name: 'Pill' }));
    await user.keyboard('{ArrowDown}{Escape}');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Pill' }));
    expect(onChange).not.toHaveBeenCalled();
  });

  it('a press outside closes it; a press on the pill toggles it rather than closing and reopening', async () => {
    const { user, onChange } = setUp();
    await user.click(screen.getByRole('button', { name: 'Pill' }));
    await user.click(screen.getByRole('button', { name: 'Elsewhere' }));
    expect(screen.queryByRole('menu')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Pill' }));
    expect(screen.getByRole('menu', { name: 'Switch project' })).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Pill' }));
    expect(screen.queryByRole('menu')).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });

  it('the actions call the host', async () => {
    const { user, onAdd, onManage } = setUp();
    await user.click(screen.getByRole('button', { name: 'Pill' }));
    await user.click(screen.getByRole('menuitem', { name: 'Add project' }));
    expect(onAdd).toHaveBeenCalledTimes(1);
    await user.click(screen.getByRole('menuitem', { name: 'Manage projects' }));
    expect(onManage).toHaveBeenCalledTimes(1);
  });
});

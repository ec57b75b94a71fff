import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import { Button } from './Button';
import { Input } from './Input';
import { ArrowRight, Check, ChevronRight, Coffee, LayoutDashboard, Minus, Plus, Settings2, Square, Timer, X } from 'lucide-react';
import { Icon } from './icons';
import { LineIcon, type LineShape } from './lineIcon';

afterEach(cleanup);

describe('form primitives', () => {
  it('Input binds a label to an id made from it', () => {
    render(<Input label="Project  Name" error="Required" />);
    const input = screen.getByRole('textbox');
    expect(screen.getByText('Project Name').getAttribute('for')).toBe(input.id);
    expect(input.id).toBe('input-project-name');
    expect(input.className).toBe('input input--error');
    expect(screen.getByText('Required').className).toBe('input-error');
  });
  it('Input keeps a given id', () => {
    render(<Input label="Email" id="mail" />);
    expect(screen.getByLabelText('Email').id).toBe('mail');
  });
  it('Button classes', () => {
    render(<Button variant="ghost" fullWidth className="x">Go</Button>);
    expect(screen.getByRole('button').className).toBe('button button--ghost button--full-width x');
    render(<Button>Plain</Button>);
    expect(screen.getByText('Plain').className).toBe('button button--primary');
  });
});

describe('Icon', () => {
  it('resolves aliases and draws a hidden 24 × 24 line icon', () => {
    const { container } = render(<Icon name="settings" size={16} />);
    const svg = container.querySelector('svg')!;
    expect(svg.getAttribute('width')).toBe('16');
    expect(svg.getAttribute('height')).toBe('16');
    expect(svg.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg.getAttribute('fill')).toBe('none');
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    expect(svg.getAttribute('focusable')).toBe('false');
  });
  it('is announced when labelled', () => {
    const { container } = render(<Icon name="check" aria-label="Done" width={10} />);
    const svg = container.querySelector('svg')!;
    expect(svg.getAttribute('aria-hidden')).toBeNull();
    expect(svg.getAttribute('height')).toBe('10');
  });
  it('an unknown name renders the missing marker', () => {
    const { container } = render(<Icon name="no-such-icon" />);
    expect(container.innerHTML).toBe('<span class="nl-icon-missing"></span>');
  });
  // The tracker window's first frame draws its icons from their shapes; each must look as the named icon does.
  it.each<[string, LineShape]>([
    ['minus', Minus],
    ['x', X],
    ['square', Square],
    ['chevron-right', ChevronRight],
    ['dashboard', LayoutDashboard],
    ['timer', Timer],
    ['coffee', Coffee],
    ['check', Check],
    ['plus', Plus],
    ['settings', Settings2],
    ['arrow-right', ArrowRight],
  ])('the shape drawn for "%s" is the named icon', (name, shape) => {
    const named = render(<Icon name={name} size={14} />).container.innerHTML;
    const drawn = render(<LineIcon shape={shape} size={14} />).container.innerHTML;
    expect(named).toContain('<svg');
    expect(drawn).toBe(named);
  });
});

// The keyboard-first list of everything the dashboard can do. It is a plain
// modal layer, not a <dialog>, so the window's Ctrl+K keeps reaching the shell
// and closes it again.
import { useEffect, useMemo, useRef, useState } from 'react';
import { isDevToolsOn } from '../../kit/nav/routes';
import { DashIcon } from '../../kit/controls/DashIcon';
import { prefersReducedMotion } from '../../kit/data/dashboardFormat';
import { DASHBOARD_ACTIONS } from '../../kit/data/dashboardActions';
import { useDashboardSelector } from '../../kit/data/useDashboard';
import type { DashboardState } from '../../kit/data/dashboardStores';
import { filterCommands, paletteCommands } from './paletteCommands';

export interface CommandPaletteProps {
  open: boolean;
  onClose: () => void;
  navigate: (route: string) => void;
  openNote: () => void;
  changeTheme: (theme: 'light' | 'dark') => void;
  theme: 'light' | 'dark';
  openSettings: (tab: string) => void;
}

const isMac = () => document.documentElement.dataset.platform === 'macos' || document.documentElement.classList.contains('platform-macos');
const selectPaletteState = (s: DashboardState) => s;

export function CommandPalette({ open, onClose, navigate, openNote, changeTheme, theme, openSettings }: CommandPaletteProps) {
  const state = useDashboardSelector(selectPaletteState);
  const [query, setQuery] = useState('');
  const [selected, setSelected] = useState(0);
  const [fresh, setFresh] = useState(false);
  const [closing, setClosing] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const pointer = useRef<{ x: number; y: number } | null>(null);
  const before = useRef<Element | null>(null);
  const mac = isMac();

  const commands = useMemo(
    () =>
      paletteCommands(
        state,
        {
          toggleTracking: () => void DASHBOARD_ACTIONS.toggleTracking(),
          toggleBreak: () => void DASHBOARD_ACTIONS.toggleBreak(),
          switchProject: (id) => void DASHBOARD_ACTIONS.switchProject(id),
          openNote,
          navigate,
          changeTheme,
          openSettings,
        },
        { theme, mac, dev: isDevToolsOn() },
      ),
    [state, openNote, navigate, changeTheme, openSettings, theme, mac],
  );
  const matches = useMemo(() => filterCommands(commands, query), [commands, query]);
  const index = matches.length ? Math.min(selected, matches.length - 1) : 0;

  const wasOpen = useRef(false);
  useEffect(() => {
    if (open) {
      wasOpen.current = true;
      before.current = document.activeElement;
      setClosing(false);
      setQuery('');
      setSelected(0);
      setFresh(true);
      pointer.current = null;
      const frame = requestAnimationFrame(() => input.current?.focus());
      return () => cancelAnimationFrame(frame);
    }
    if (!wasOpen.current) return;
    wasOpen.current = false;
    const returnFocus = () => {
      const el = before.current as HTMLElement | null;
      if (document.activeElement?.closest('dialog[open]')) return;
      if (el && el.isConnected && el !== document.body && typeof el.focus === 'function') el.focus();
      // The element is gone with the page a command left: the keyboard goes to the page now shown
      // rather than to nowhere.
      else if (!document.activeElement || document.activeElement === document.body) document.getElementById('page-content')?.focus({ preventScroll: true });
    };
    if (prefersReducedMotion()) {
      returnFocus();
      return;
    }
    setClosing(true);
    const t = window.setTimeout(() => {
      setClosing(false);
      returnFocus();
    }, 120);
    return () => window.clearTimeout(t);
  }, [open]);

  useEffect(() => {
    if (!open) return;
    list.current?.querySelector('[aria-selected="true"]')?.scrollIntoView?.({ block: 'nearest' });
  }, [index, query, open]);

  if (!open && !closing) return null;
  const run = (i: number) => {
    const c = matches[i];
    if (!open || !c) return;
    onClose();
    c.run();
  };
  let lastGroup = '';
  return (
    <div
      className={['nl-palette-backdrop', closing ? 'is-closing' : ''].filter(Boolean).join(' ')}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div className={['nl-palette', fresh ? 'is-fresh' : ''].filter(Boolean).join(' ')} role="dialog" aria-modal="true" aria-label="Command palette">
        <div className="nl-palette-search">
          <DashIcon name="search" size={18} />
          <input
            ref={input}
            role="combobox"
            aria-expanded="true"
            aria-controls="nl-palette-list"
            aria-activedescendant={matches.length ? `nl-palette-option-${index}` : undefined}
            aria-label="Search commands"
            placeholder="Type a command, a project or a page"
            value={query}
            onChange={(e) => {
              setQuery(e.target.value);
              setSelected(0);
              setFresh(false);
            }}
            onKeyDown={(e) => {
              if (e.key === 'Escape') {
                e.preventDefault();
                onClose();
              } else if (e.key === 'ArrowDown') {
                e.preventDefault();
                setSelected(Math.min(index + 1, Math.max(0, matches.length - 1)));
              } else if (e.key === 'ArrowUp') {
                e.preventDefault();
                setSelected(Math.max(0, index - 1));
              } else if (e.key === 'Enter') {
                e.preventDefault();
                run(index);
              } else if (e.key === 'Tab') e.preventDefault();
            }}
          />
          <kbd>Esc</kbd>
        </div>
        <div
          ref={list}
          id="nl-palette-list"
          role="listbox"
          aria-label="Commands"
          className="nl-palette-list"
          onMouseMove={(e) => {
            const at = { x: e.clientX, y: e.clientY };
            const was = pointer.current;
            pointer.current = at;
            if (!was || (was.x === at.x && was.y === at.y)) return;
            const option = (e.target as Element).closest('[data-index]');
            if (option) setSelected(Number(option.getAttribute('data-index')));
          }}
        >
          {matches.length === 0 ? <p className="nl-palette-empty">Nothing matches “{query.trim()}”.</p> : null}
          {matches.map((c, i) => {
            const heading = c.group !== lastGroup ? c.group : null;
            lastGroup = c.group;
            return (
              <div key={`${c.group}:${c.label}`} role="presentation">
                {heading ? (
                  <div className="nl-palette-group" role="presentation">
                    {heading}
                  </div>
                ) : null}
                <div
                  id={`nl-palette-option-${i}`}
                  role="option"
                  aria-selected={i === index}
                  data-index={i}
                  className={['nl-palette-option', i === index ? 'is-selected' : ''].filter(Boolean).join(' ')}
                  style={fresh && i < 8 ? { animationDelay: `${i * 18}ms` } : undefined}
                  onClick={() => run(i)}
                >
                  <DashIcon name={c.icon} size={17} />
                  {c.dot ? <span className="nl-palette-dot" style={{ background: c.dot }} /> : null}
                  <span className="nl-palette-label">{c.label}</span>
                  {c.hint ? <kbd className="nl-palette-hint">{c.hint}</kbd> : null}
                </div>
              </div>
            );
          })}
        </div>
        <div className="nl-palette-foot">
          <span>
            <kbd>↑</kbd>
            <kbd>↓</kbd> move
          </span>
          <span>
            <kbd>Enter</kbd> run
          </span>
          <span>
            <kbd>{mac ? '⌘' : 'Ctrl'}</kbd>
            <kbd>K</kbd> anywhere
          </span>
        </div>
      </div>
    </div>
  );
}

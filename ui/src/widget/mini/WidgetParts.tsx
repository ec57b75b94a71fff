// The widget's drawn parts, shared by the live widget and the widget page's
// still pictures: the project menu, the note card, the pill and its controls.
import { useEffect, useRef } from 'react';
import type { Project } from '../../kit/data/records';
import { Icon } from '../../kit/components/icons';
import { menuKeyTarget } from '../../kit/controls/menuKeys';
import { cutText } from '../../kit/candle/momentText';
import { focusShown } from '../../kit/services/inputModality';

export const DEFAULT_COLOUR = '#c77d4c';

export interface ProjectMenuProps {
  projects: Pick<Project, 'id' | 'name' | 'color'>[];
  tracking: boolean;
  onBreak: boolean;
  activeId: string | null;
  onPick: (id: string) => void;
  /** "Add a note" (while tracking) and "All projects"; a menu without them leaves them out. */
  onNote?: () => void;
  onAll?: () => void;
  /** The check-in switch at the top of the menu, when given. */
  checkin?: { on: boolean; minutes: number; onToggle: () => void } | null;
  /** The live menu takes the focus to its first item when it opens (a still picture does not). */
  takeFocus?: boolean;
}

const menuItems = (box: HTMLElement | null) => [...(box?.querySelectorAll<HTMLElement>('[role^="menuitem"]') ?? [])];

export function ProjectMenu({ projects, tracking, onBreak, activeId, onPick, onNote, onAll, checkin, takeFocus }: ProjectMenuProps) {
  const note = tracking && onNote;
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (takeFocus) menuItems(box.current)[0]?.focus();
  }, [takeFocus]);
  // Arrow keys, Home and End move between the items, the one moved to showing its ring (Escape is
  // the widget's: it closes the menu).
  const onKeyDown = (e: React.KeyboardEvent<HTMLDivElement>) => {
    const all = menuItems(box.current);
    const next = menuKeyTarget(e.key, all.indexOf(document.activeElement as HTMLElement), all.length);
    if (next === null) return;
    e.preventDefault();
    focusShown(all[next]);
  };
  return (
    <div ref={box} className="mini-menu" role="menu" data-region="menu" aria-label={tracking || onBreak ? 'Switch project' : 'Start on a project'} onKeyDown={onKeyDown}>
      {checkin ? (
        <>
          <button type="button" role="menuitemcheckbox" aria-checked={checkin.on} className="mini-menu__item mini-menu__switch" onClick={checkin.onToggle}>
            <span>Ask me every {checkin.minutes} minutes</span>
            <span className={checkin.on ? 'mini-toggle mini-toggle--on' : 'mini-toggle'} aria-hidden="true"><span /></span>
          </button>
          <hr />
        </>
      ) : null}
      {!tracking && !onBreak && projects.length ? <p className="mini-menu__caption">Start on…</p> : null}
      {projects.length ? projects.map((p) => (
        <button key={p.id} type="button" role="menuitem" className="mini-menu__item" onClick={() => onPick(p.id)}>
          <span className="mini-dot" style={{ background: p.color || DEFAULT_COLOUR }} />
          {p.name}
          {tracking && p.id === activeId ? <Icon name="check" className="mini-menu__check" size={14} role="img" aria-label="current" /> : null}
        </button>
      )) : <p className="mini-menu__caption">No projects yet</p>}
      {note || onAll ? <hr /> : null}
      {note ? <button type="button" role="menuitem" className="mini-menu__item" onClick={onNote}>Add a note</button> : null}
      {onAll ? <button type="button" role="menuitem" className="mini-menu__item" onClick={onAll}>All projects</button> : null}
    </div>
  );
}

export interface NoteCardProps {
  projectName: string;
  draft: string;
  error: string | null;
  saving: boolean;
  onDraft: (text: string) => void;
  onPin: () => void;
  onClose: () => void;
  onTakeKeys: () => void;
  onFieldFocus?: (focused: boolean) => void;
}

export function NoteCard({ projectName, draft, error, saving, onDraft, onPin, onClose, onTakeKeys, onFieldFocus }: NoteCardProps) {
  return (
    <div className="mini-card mini-card--note" data-region="note" role="dialog" aria-label="Note">
      <div className="mini-card__head"><span className="mini-card__badge">Note</span></div>
      <p className="mini-card__title">On {cutText(projectName, 18)}</p>
      <textarea className="mini-input" rows={2} maxLength={140} value={draft} placeholder="What are you on right now?"
        onPointerDown={onTakeKeys} onChange={(e) => onDraft(e.target.value)} onFocus={() => onFieldFocus?.(true)} onBlur={() => onFieldFocus?.(false)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.shiftKey) {
            e.preventDefault();
            onPin();
          } else if (e.key === 'Escape') onClose();
        }} />
      <div className="mini-card__actions">
        <span className="mini-card__count">{draft.length}/140</span>
        {error ? <span className="mini-card__error" role="alert">{error}</span> : null}
        <button type="button" className="mini-btn mini-btn--primary" disabled={!draft.trim() || saving} onClick={onPin}>Pin note</button>
      </div>
    </div>
  );
}

export interface PillProps {
  name: string;
  time: string | null;
  dotColour: string;
  tracking: boolean;
  onBreak: boolean;
  /** The Stop/Start and Break/Resume controls under the pill (hover or open menu). */
  expanded: boolean;
  onOpenMenu: () => void;
  onToggle: () => void;
  onBreakToggle: () => void;
  gestures?: Partial<React.DOMAttributes<HTMLButtonElement>>;
  onEnter?: () => void;
  onLeave?: () => void;
  /** Extra attributes of the Stop/Start and Break buttons (the widget lesson marks them for its tour). */
  toolProps?: (tool: 'stop' | 'break') => Record<string, unknown>;
  /** Buttons after the two tools (the lesson's panel button and its pointer). */
  extraTools?: React.ReactNode;
  /** A tracking change in flight: Stop/Start waits. */
  busy?: boolean;
}

export function PillStack(p: PillProps) {
  return (
    <div className="mini__stack" data-region="capsule" onPointerEnter={p.onEnter} onPointerLeave={p.onLeave}>
      <button type="button" className="mini-pill" aria-haspopup="menu" {...p.gestures} onClick={p.onOpenMenu}
        aria-label={[p.name, p.time, p.tracking || p.onBreak ? 'Switch project' : 'Start on a project'].filter(Boolean).join(', ')}>
        <span className="mini-dot" style={{ background: p.dotColour }} />
        <span className="mini-pill__name">{p.name}</span>
        {p.time ? <span className="mini-pill__time">{p.time}</span> : null}
      </button>
      {p.expanded ? (
        <div className="mini-controls" role="toolbar" aria-label="Tracking controls">
          <button type="button" data-tool className="mini-btn" disabled={p.onBreak || p.busy} title={p.onBreak ? 'End the break first' : undefined}
            aria-label={p.tracking ? 'Stop tracking' : 'Start tracking'} onClick={p.onToggle} {...p.toolProps?.('stop')}>
            {p.tracking ? 'Stop' : 'Start'}
          </button>
          <button type="button" data-tool className="mini-btn" disabled={!p.tracking && !p.onBreak} title={!p.tracking ? 'Start tracking first' : undefined}
            aria-label={p.onBreak ? 'Back to work' : 'Take a break'} onClick={p.onBreakToggle} {...p.toolProps?.('break')}>
            {p.onBreak ? 'Resume' : 'Break'}
          </button>
          {p.extraTools}
        </div>
      ) : null}
    </div>
  );
}

/**
 * The room the controls take under the pill, held while they are hidden: the
 * widget grows up from the screen's edge, so without it the candle would jump
 * up from under the pointer the moment the controls appear.
 */
export const ControlsRoom = ({ shown }: { shown: boolean }) => (shown ? null : <div className="mini-controls-room" aria-hidden="true" />);

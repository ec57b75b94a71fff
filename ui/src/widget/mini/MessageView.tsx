// The message slot's content: a status chip, a card with its buttons, or the
// check-in card that takes a few typed words.
import { useEffect, useState } from 'react';
import { AlarmClock, AppWindow, ArrowLeftRight, BellOff, CalendarClock, CalendarDays, Check, CircleCheck, CircleCheckBig, Clock, Coffee, Flag, Flame, Folder, Gauge, Hourglass, MessageCircle, Play, Plus, StickyNote, Sunrise, Sunset, Target, Timer, Video, X, Zap, type LucideIcon } from 'lucide-react';
import type { WidgetMessage } from '../../kit/notices/widgetMessages';
import { parseSuggestion } from '../../kit/candle/momentText';
import { messageLook, orderedButtons, secondLine, type Tone } from './messageLook';
import type { Picture } from './pictures';

export const ICONS: Record<string, LucideIcon> = {
  'alarm-clock': AlarmClock, 'app-window': AppWindow, 'arrow-left-right': ArrowLeftRight, 'bell-off': BellOff, 'calendar-clock': CalendarClock,
  'calendar-days': CalendarDays, check: Check, 'circle-check': CircleCheck, 'circle-check-big': CircleCheckBig, clock: Clock, coffee: Coffee,
  flag: Flag, flame: Flame, folder: Folder, gauge: Gauge, hourglass: Hourglass, 'message-circle': MessageCircle, play: Play, plus: Plus,
  'sticky-note': StickyNote, sunrise: Sunrise, sunset: Sunset, target: Target, timer: Timer, video: Video, zap: Zap,
};

const BUTTON_ICONS: Record<string, string> = { 'checkin-switch': 'arrow-left-right', 'checkin-note': 'sticky-note', 'nudge-pick': 'folder', 'break-extend': 'plus', switch: 'arrow-left-right' };

export interface Chip {
  icon: string;
  tone: Tone;
  text: string;
}

export function StatusChip({ chip }: { chip: Chip }) {
  const Icon = ICONS[chip.icon] ?? Flame;
  return (
    <div className={`mini-chip mini-tone--${chip.tone}`} role="status" data-region="popover">
      <Icon size={14} aria-hidden="true" />
      <span>{chip.text}</span>
    </div>
  );
}

export interface CardProps {
  message: WidgetMessage;
  project: string;
  idleMode: 'ask' | 'off' | 'keep';
  onAction: (id: string) => void;
  onDismiss: () => void;
  onHover: (over: boolean) => void;
  /** A still picture: no close button and no lifetime bar. */
  still?: boolean;
  /** The card's lifetime is paused (pointer over its buttons): its bar waits. */
  held?: boolean;
  picture?: Picture | null;
}

function Ring({ picture }: { picture: Extract<Picture, { kind: 'ring' }> }) {
  const [left, setLeft] = useState(picture.countdownSeconds ?? null);
  useEffect(() => {
    if (left === null || left <= 0) return;
    const timer = setTimeout(() => setLeft(left - 1), 1_000);
    return () => clearTimeout(timer);
  }, [left]);
  const share = left === null || !picture.countdownSeconds ? 1 : left / picture.countdownSeconds;
  const r = 17;
  const around = 2 * Math.PI * r;
  return (
    <div className={`mini-ring mini-tone--${picture.tone}`} aria-hidden="true">
      <svg viewBox="0 0 40 40" width="40" height="40">
        <circle cx="20" cy="20" r={r} className="mini-ring__track" />
        <circle cx="20" cy="20" r={r} className="mini-ring__fill" strokeDasharray={around} strokeDashoffset={around * (1 - share)} />
      </svg>
      <span>{left === null ? picture.label : `${left}s`}</span>
    </div>
  );
}

/** The app's stored icon while it loads, else its built-in mark, else its first letter. */
function SwapAppIcon({ picture }: { picture: Extract<Picture, { kind: 'swap' }> }) {
  const [failed, setFailed] = useState<string | null>(null);
  const src = picture.appIcon && failed !== picture.appIcon ? picture.appIcon : picture.appMark;
  if (!src) return <span className="mini-swap__letter" aria-hidden="true">{picture.appLetter}</span>;
  return <img src={src} alt="" width={18} height={18} draggable={false} onError={() => setFailed(picture.appIcon)} />;
}

export function CardPicture({ picture }: { picture: Picture }) {
  switch (picture.kind) {
    case 'ring':
      return <Ring picture={picture} />;
    case 'away':
      return (
        <div className="mini-pic mini-away">
          <span className="mini-away__time">{picture.from}</span>
          <span className="mini-away__bar" style={{ background: picture.colour }}><span>{picture.away}</span></span>
          <span className="mini-away__time">{picture.to}</span>
        </div>
      );
    case 'swap':
      return (
        <div className="mini-pic mini-swap">
          <span className="mini-swap__app">
            <SwapAppIcon picture={picture} />
            {picture.app}
          </span>
          <ArrowLeftRight size={13} aria-hidden="true" className="mini-swap__arrow" />
          <span className="mini-swap__project" style={{ borderColor: picture.colour }}>
            <span className="mini-dot" style={{ background: picture.colour }} />
            {picture.project}
          </span>
        </div>
      );
    case 'pace':
      return (
        <div className="mini-pic mini-pace">
          <div className="mini-pace__bar">
            <span className="mini-pace__fill" style={{ width: `${picture.fill}%` }} />
            {picture.marker !== null ? <span className="mini-pace__marker" style={{ left: `${picture.marker}%` }} /> : null}
          </div>
          <span className="mini-pace__caption">{picture.caption}</span>
        </div>
      );
    case 'figures':
      return (
        <div className="mini-pic mini-figures">
          {picture.items.map((f) => (
            <span key={f.label} className="mini-figure"><strong>{f.value}</strong> {f.label}</span>
          ))}
        </div>
      );
    case 'plan':
      return (
        <div className="mini-pic mini-plan">
          {picture.rows.map((r) => (
            <span key={`${r.time}-${r.label}`} className={`mini-plan__row mini-plan__row--${r.state}`}>
              <span className="mini-plan__time">{r.time}</span>
              <span className="mini-plan__block" style={{ borderColor: r.colour }}>{r.label}</span>
              {r.state === 'now' ? <span className="mini-plan__now">now</span> : null}
            </span>
          ))}
        </div>
      );
    case 'estimate':
      return (
        <div className="mini-pic mini-pace mini-estimate">
          <div className="mini-pace__bar">
            <span className="mini-pace__fill" style={{ width: `${picture.marker}%` }} />
            <span className="mini-estimate__over" style={{ left: `${picture.marker}%`, width: `${picture.fill - picture.marker}%` }} />
            <span className="mini-pace__marker" style={{ left: `${picture.marker}%` }} />
          </div>
          <span className="mini-pace__caption">{picture.caption}</span>
        </div>
      );
    case 'meeting':
      return (
        <div className="mini-pic mini-meeting">
          <Video size={14} aria-hidden="true" />
          <span className="mini-meeting__time">{picture.time}</span>
          <strong>{picture.title}</strong>
          <span>· {picture.where}</span>
        </div>
      );
    case 'week':
      return (
        <div className="mini-pic mini-week">
          {picture.bars.map((b, i) => (
            <span key={i} className={b.today ? 'mini-week__day mini-week__day--today' : 'mini-week__day'}>
              <span className="mini-week__bar"><span style={{ height: `${b.height}%` }} /></span>
              <span className="mini-week__letter">{b.letter}</span>
            </span>
          ))}
        </div>
      );
  }
}

export function MessageCard({ message, project, idleMode, onAction, onDismiss, onHover, still = false, held = false, picture = null }: CardProps) {
  const look = messageLook(message, true);
  if (look.kind === 'chip') return <StatusChip chip={{ icon: look.icon, tone: look.tone, text: message.text }} />;
  const Icon = ICONS[look.icon] ?? Flame;
  const line = secondLine(message, { project, idleMode });
  const suggested = message.moment === 'app-suggest' ? parseSuggestion(message.text)?.project : undefined;
  const buttons = orderedButtons(message.actions, suggested);
  return (
    <div className={`mini-card mini-tone--${look.tone}`} data-region="popover" role={buttons.length ? 'alertdialog' : 'status'} aria-label={message.text}
      onPointerEnter={() => buttons.length && onHover(true)} onPointerLeave={() => onHover(false)}>
      <div className="mini-card__head">
        <span className="mini-card__badge"><Icon size={13} aria-hidden="true" />{look.badge}</span>
        {still ? null : <button type="button" className="mini-card__close" aria-label="Dismiss" onClick={onDismiss}><X size={14} aria-hidden="true" /></button>}
      </div>
      <div className={picture?.kind === 'ring' ? 'mini-card__body mini-card__body--ring' : 'mini-card__body'}>
        {picture?.kind === 'ring' ? <CardPicture picture={picture} /> : null}
        <div>
          <p className="mini-card__title">{message.text}</p>
          {line ? <p className="mini-card__line">{line}</p> : null}
        </div>
      </div>
      {picture && picture.kind !== 'ring' ? <CardPicture picture={picture} /> : null}
      {buttons.length ? (
        <div className="mini-card__actions">
          {buttons.map((b) => {
            const BIcon = b.iconOnly ? BellOff : !b.primary && BUTTON_ICONS[b.id] ? ICONS[BUTTON_ICONS[b.id]] : null;
            return (
              <button key={b.id} type="button" className={b.primary ? 'mini-btn mini-btn--primary' : 'mini-btn'} onClick={() => onAction(b.id)}
                aria-label={b.iconOnly ? 'Mute suggestions for this app' : undefined} title={b.iconOnly ? 'Mute suggestions for this app' : undefined}>
                {BIcon ? <BIcon size={13} aria-hidden="true" /> : null}
                {b.iconOnly ? null : b.label}
              </button>
            );
          })}
        </div>
      ) : null}
      {still ? null : <LifetimeBar ttlMs={message.ttlMs} held={held} />}
    </div>
  );
}

const LifetimeBar = ({ ttlMs, held }: { ttlMs: number; held: boolean }) => (
  <div className={held ? 'mini-card__timer mini-card__timer--held' : 'mini-card__timer'} style={{ animationDuration: `${ttlMs}ms` }} aria-hidden="true" />
);

export interface CheckinCardProps {
  message: WidgetMessage;
  draft: string;
  previous: string | null;
  error: string | null;
  saving: boolean;
  onDraft: (text: string) => void;
  onPin: (text: string) => void;
  onAction: (id: string) => void;
  onInputFocus: (focused: boolean) => void;
  onTakeKeys: () => void;
  onLeaveInput: () => void;
  onHover: (over: boolean) => void;
  still?: boolean;
  held?: boolean;
}

// A placeholder shows one line: the previous note's line breaks read as blanks, not run together.
const oneLine = (text: string) => text.replace(/\s+/g, ' ').trim();

export function CheckinCard(p: CheckinCardProps) {
  const blank = !p.draft.trim();
  const same = blank && p.previous;
  return (
    <div className="mini-card mini-card--checkin mini-tone--focus" data-region="popover" role="alertdialog" aria-label={p.message.text}
      onPointerEnter={() => p.onHover(true)} onPointerLeave={() => p.onHover(false)}>
      <div className="mini-card__head">
        <span className="mini-card__badge"><MessageCircle size={13} aria-hidden="true" />Check-in</span>
      </div>
      <p className="mini-card__title">{p.message.text}</p>
      <input className="mini-input" maxLength={140} value={p.draft} aria-label="What you did" placeholder={p.previous ? oneLine(p.previous) : 'A few words on what got done'}
        onPointerDown={p.onTakeKeys} onFocus={() => p.onInputFocus(true)} onBlur={() => p.onInputFocus(false)}
        onChange={(e) => p.onDraft(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            if (!blank) p.onPin(p.draft);
            else if (p.previous) p.onPin(p.previous);
          } else if (e.key === 'Escape') {
            e.preventDefault();
            (e.target as HTMLInputElement).blur();
            p.onLeaveInput();
          }
        }} />
      <div className="mini-card__actions">
        {p.error ? <span className="mini-card__error" role="alert">{p.error}</span> : (
          <button type="button" className="mini-btn mini-btn--icon" aria-label="Switch project" onClick={() => p.onAction('checkin-switch')}><ArrowLeftRight size={13} aria-hidden="true" /></button>
        )}
        <button type="button" className="mini-btn" onClick={() => p.onAction('checkin-skip')}>Skip</button>
        {same ? (
          <button type="button" className="mini-btn mini-btn--primary" aria-label={`Same as before: ${p.previous}`} disabled={p.saving} onClick={() => p.onPin(p.previous!)}>Same as before</button>
        ) : (
          <button type="button" className="mini-btn mini-btn--primary" disabled={blank || p.saving} onClick={() => p.onPin(p.draft)}>Pin note</button>
        )}
      </div>
      {p.still ? null : <LifetimeBar ttlMs={p.message.ttlMs} held={p.held ?? false} />}
    </div>
  );
}

// The card of a hovered slot or gap, placed in the document body beside it.
import { useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { Icon } from '../components/icons';
import { formatTime, type TimeFormat } from '../services/timeFormat';
import { AppIcon } from '../controls/AppIcon';
import { projectById } from '../data/viewModels';
import { topApps } from './geometry';
import { placeHoverCard } from './hoverCardPlace';
import type { TimelineGap, TimelineSlot } from './dayTimeline';
import { noteText } from './dayTimeline';
import { slotNoteLines, type NoteLine } from './noteLines';
import { formatSlotMinutes } from './slotFormat';

export interface HoverTarget {
  item: TimelineSlot | TimelineGap;
  anchor: HTMLElement;
  pointerX: number | null;
}

function Lines({ lines, heading, range }: { lines: NoteLine[]; heading: string; range: (a: number, b: number) => string }) {
  const shown = lines.slice(-3);
  return (
    <>
      <strong className="nl-card-sub">{heading}</strong>
      {lines.length > shown.length ? <span className="nl-caption">{lines.length - shown.length} earlier</span> : null}
      <ul>
        {shown.map((l) => (
          <li key={l.key}>
            <span className="nl-caption">{range(l.startMs, l.endMs)}</span> {l.text}
          </li>
        ))}
      </ul>
    </>
  );
}

function SlotCard({ slot, range, format, iconsDir }: { slot: TimelineSlot; range: (a: number, b: number, live?: boolean) => string; format: TimeFormat; iconsDir: string | null }) {
  const { lines, partial } = slotNoteLines(slot);
  const apps = topApps(slot.apps, 4);
  const restMinutes = slot.apps.slice(4).reduce((s, a) => s + a.tracked, 0);
  const lineRange = (a: number, b: number) => (a === b ? formatTime(a, format) : range(a, b));
  const split = (['active', 'idle', 'break'] as const).map((k) => ({ k, m: slot[k] }));
  return (
    <>
      <strong>
        {slot.description ? (
          <>
            <Icon name="pen-line" className="nl-pen" size={14} strokeWidth={2} />{' '}
          </>
        ) : null}
        {slot.title}
      </strong>
      <span className="nl-caption">
        {range(slot.startMs, slot.endMs, slot.isLive)} · {formatSlotMinutes(slot.minutes)}
      </span>
      {partial ? <span className="nl-caption">The note covers {range(partial.startMs, partial.endMs)}</span> : null}
      <ul>
        {slot.projects.map((p) => {
          const project = projectById(p.id);
          return (
            <li key={p.id}>
              <span className="dot" style={{ background: project.color }} /> {project.name}
              {slot.projects.length > 1 ? <span className="nl-caption"> {formatSlotMinutes(p.minutes)}</span> : null}
            </li>
          );
        })}
      </ul>
      <span className="nl-split-bar">
        {split.map(({ k, m }) => (
          <span key={k} className={`is-${k === 'active' ? 'productive' : k}`} style={{ width: `${slot.minutes > 0 ? (m / slot.minutes) * 100 : 0}%` }} />
        ))}
      </span>
      <span className="nl-caption">
        Active {formatSlotMinutes(slot.active)} · Idle {formatSlotMinutes(slot.idle)} · Break {formatSlotMinutes(slot.break)}
      </span>
      {apps.shown.length ? (
        <>
          <strong className="nl-card-sub">Apps</strong>
          <ul>
            {apps.shown.map((a) => (
              <li key={a.id}>
                <AppIcon name={a.name} iconKey={a.iconKey} iconsDir={iconsDir} size={16} /> {a.name} <span className="nl-caption">{formatSlotMinutes(a.tracked)}</span>
              </li>
            ))}
          </ul>
          {apps.more > 0 ? (
            <span className="nl-caption">
              {apps.more} more {apps.more === 1 ? 'app' : 'apps'}
              {restMinutes >= 0.5 ? ` · ${formatSlotMinutes(restMinutes)}` : ''}
            </span>
          ) : null}
        </>
      ) : null}
      {lines.length ? (
        <Lines lines={lines} heading={slot.description ? 'Also noted' : lines.length === 1 ? 'Note' : 'Notes'} range={lineRange} />
      ) : !slot.description ? (
        <span className="nl-caption">
          <Icon name="pen-line" className="nl-pen" size={14} strokeWidth={2} /> No note
        </span>
      ) : null}
    </>
  );
}

function GapCard({ gap, range, format }: { gap: TimelineGap; range: (a: number, b: number) => string; format: TimeFormat }) {
  const notes = gap.notes.filter((n) => noteText(n).trim()).slice(-3);
  return (
    <>
      <strong>{gap.trailing ? 'Not tracking' : 'Untracked'}</strong>
      <span className="nl-caption">
        {range(gap.startMs, gap.endMs)} · {formatSlotMinutes(gap.minutes)}
      </span>
      {notes.length ? (
        <>
          <strong className="nl-card-sub">Notes</strong>
          <ul>
            {notes.map((n) => (
              <li key={n.id}>
                <span className="nl-caption">{formatTime(n.atMs, format)}</span> {noteText(n)}
              </li>
            ))}
          </ul>
        </>
      ) : (
        <span>{gap.trailing ? 'Nothing tracked since your last session.' : 'Nothing was tracked here.'}</span>
      )}
    </>
  );
}

export function TimelineHoverCard({ target, range, format, iconsDir }: { target: HoverTarget; range: (a: number, b: number, live?: boolean) => string; format: TimeFormat; iconsDir: string | null }) {
  const card = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  useLayoutEffect(() => {
    const el = card.current;
    if (!el) return;
    const a = target.anchor.getBoundingClientRect();
    const page = target.anchor.closest('.nl-card')?.getBoundingClientRect() ?? null;
    setPlace(placeHoverCard(a, target.pointerX, { width: el.offsetWidth, height: el.offsetHeight }, page, { width: window.innerWidth, height: window.innerHeight }));
  }, [target]);
  return createPortal(
    <div ref={card} id="nl-timeline-card" role="tooltip" data-measured={place ? 'true' : 'false'} style={place ? { left: place.left, top: place.top } : { left: 0, top: 0 }}>
      {target.item.kind === 'slot' ? <SlotCard slot={target.item} range={range} format={format} iconsDir={iconsDir} /> : <GapCard gap={target.item} range={range} format={format} />}
    </div>,
    document.body,
  );
}

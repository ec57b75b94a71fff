// The widget's states drawn still, side by side, on the user's own projects:
// the real widget's parts at candle stage 9, every button inert. The widget
// page and the settings dialog's "How it looks" show the same gallery.
import type { ReactNode } from 'react';
import { CHECKINS_DEFAULT_ON, checkinQuestion, DEFAULT_CHECKIN_INTERVAL_MINUTES } from '../../kit/services/checkIns';
import { formatMinutes } from '../../kit/services/timeFormat';
import { Candle } from '../../kit/candle/Candle';
import { CheckinCard, MessageCard, StatusChip } from '../mini/MessageView';
import { pillTime } from '../mini/menuProjects';
import { NoteCard, PillStack, ProjectMenu } from '../mini/WidgetParts';
import { messagePicture, type PictureContext } from '../mini/pictures';
import { cutText } from '../../kit/candle/momentText';
import { previewMoment, type SampleContext } from '../moments/previewMoment';
import type { WidgetMessage } from '../../kit/notices/widgetMessages';
import type { PageContext, PageProject } from './pageContext';
import '../mini.css';
import './widgetStills.css';

const STILL_STAGE = 9;
/** The sample clock of the stills: a check-in asked at 10:40 about the time since 10:15. */
const SAMPLE_ASK_MINUTES = 10 * 60 + 40;
const SAMPLE_SINCE_MINUTES = 10 * 60 + 15;
const SAMPLE_DRAFT = 'Wired the export button';
const noop = () => undefined;

export const STILLS = [
  { key: 'rest', title: 'At rest', caption: 'A quiet pill: project and today. Clicks pass through.' },
  { key: 'hover', title: 'Hover', caption: 'The pill grows into a card with Stop and Break under the project.' },
  { key: 'ask', title: 'A check-in', caption: 'Every so often while you work: what did you do? A few words become a note.' },
  { key: 'away', title: 'Back from away', caption: 'The gap you were gone, then Keep or Drop it.' },
  { key: 'status', title: 'A status line', caption: 'A few words in a chip, then it fades. Never takes a click.' },
  { key: 'switch', title: 'Switch project', caption: 'A menu with your projects, one tap each.' },
  { key: 'note', title: 'Writing a note', caption: 'Two lines, Enter to pin it. A half-typed note survives.' },
  { key: 'suggest', title: 'App suggestion', caption: 'The app, the project it usually means, one tap to switch.' },
  { key: 'goal', title: 'Goal reached', caption: 'Once a day, with the ring filled. No buttons.' },
] as const;

export type StillKey = (typeof STILLS)[number]['key'];

export interface StillsContext {
  project: PageProject;
  otherProject: PageProject;
  projects: PageProject[];
  totalSeconds: number;
  sample: SampleContext;
  /** The check-in still asks at `nowMs` about the time since `sinceMs`, and the status line
   * names that time; without it both read the fixed sample morning. */
  clock?: { nowMs: number; sinceMs: number };
  /** The check-in switch the menu still shows: the user's, else on every 15 minutes. */
  checkin?: { on: boolean; minutes: number };
}

const SAMPLE_CHECKIN = { on: CHECKINS_DEFAULT_ON, minutes: DEFAULT_CHECKIN_INTERVAL_MINUTES };

/** The stills of a page context: its projects (else the one it speaks of) and today's total. */
export function stillsContext(ctx: PageContext, projects: readonly PageProject[], clock?: StillsContext['clock'], checkin?: StillsContext['checkin']): StillsContext {
  return {
    project: ctx.project, otherProject: ctx.otherProject, projects: projects.length ? [...projects] : [ctx.project], totalSeconds: ctx.sample.totalSeconds, sample: ctx.sample,
    ...(clock ? { clock } : {}), ...(checkin ? { checkin } : {}),
  };
}

const minutesOfDay = (ms: number) => {
  const d = new Date(ms);
  return d.getHours() * 60 + d.getMinutes();
};

const asMessage = (id: string, m: Omit<WidgetMessage, 'id'>): WidgetMessage => ({ ...m, id: `still-${id}` });

function slotOf(key: StillKey, c: StillsContext): ReactNode {
  const project = cutText(c.project.name, 16);
  const today = new Date(c.sample.nowMs);
  const at = (minutes: number) => new Date(today.getFullYear(), today.getMonth(), today.getDate(), Math.floor(minutes / 60), minutes % 60).getTime();
  // Each still card draws its picture as the widget does (the away bar, the swap, the ring).
  const pictureContext: PictureContext = {
    receivedAt: c.clock?.nowMs ?? at(SAMPLE_ASK_MINUTES), project: { name: c.project.name, color: c.project.color }, projects: c.projects,
    totalSeconds: c.sample.totalSeconds, goalSeconds: c.sample.goalSeconds, expectedSeconds: null, activePercent: c.sample.activePercent,
    breakSeconds: 0, sessionSeconds: c.sample.sessionSeconds, timeFormat: String(c.sample.timeFormat),
  };
  const card = (id: string, m: Omit<WidgetMessage, 'id'>) => (
    <MessageCard message={asMessage(id, m)} project={project} idleMode="ask" onAction={noop} onDismiss={noop} onHover={noop} still
      picture={messagePicture(m, pictureContext)} />
  );
  switch (key) {
    case 'ask': {
      const since = c.clock?.sinceMs ?? at(SAMPLE_SINCE_MINUTES);
      const m = previewMoment('check-in', { ...c.sample, checkinSinceMs: since });
      return <CheckinCard message={asMessage('ask', { ...m, text: checkinQuestion(since, c.sample.timeFormat) })} draft="" previous={null} error={null} saving={false}
        onDraft={noop} onPin={noop} onAction={noop} onInputFocus={noop} onTakeKeys={noop} onLeaveInput={noop} onHover={noop} still />;
    }
    case 'away':
      return card('away', previewMoment('idle-return-offer', { ...c.sample, awaySeconds: 360 }));
    case 'status':
      return <StatusChip chip={{ icon: 'check', tone: 'productive', text: `Pinned to ${cutText(c.project.name, 20)} at ${formatMinutes(c.clock ? minutesOfDay(c.clock.nowMs) : SAMPLE_ASK_MINUTES, c.sample.timeFormat)}.` }} />;
    case 'switch':
      return <ProjectMenu projects={c.projects.slice(0, 4)} tracking onBreak={false} activeId={c.project.id} onPick={noop} onNote={noop} onAll={noop}
        checkin={{ ...(c.checkin ?? SAMPLE_CHECKIN), onToggle: noop }} />;
    case 'note':
      return <NoteCard projectName={c.project.name} draft={SAMPLE_DRAFT} error={null} saving={false} onDraft={noop} onPin={noop} onClose={noop} onTakeKeys={noop} />;
    case 'suggest': {
      const m = previewMoment('app-suggest', { ...c.sample, app: 'VS Code', otherProject: c.otherProject.name });
      const actions = m.actions.map((a) => (a.id === 'suggest-switch' ? { ...a, label: `Switch to ${cutText(c.otherProject.name, 16)}` } : a));
      return card('suggest', { ...m, actions });
    }
    case 'goal':
      return card('goal', previewMoment('goal-reached', c.sample));
    default:
      return null;
  }
}

export function WidgetStill({ still, context, className }: { still: StillKey; context: StillsContext; className?: string }) {
  const p = context.project;
  return (
    <div className={className ? `mini mini--still ${className}` : 'mini mini--still'} inert aria-hidden="true">
      <div className="mini__column">
        <div className="mini__slot">{slotOf(still, context)}</div>
        <span className="mini__candle"><Candle size={52} stage={STILL_STAGE} lit animate={false} /></span>
        <PillStack name={p.name} time={pillTime(context.totalSeconds)} dotColour={p.color} tracking onBreak={false} expanded={still === 'hover'}
          onOpenMenu={noop} onToggle={noop} onBreakToggle={noop} />
      </div>
    </div>
  );
}

/** Every still as a figure with its title and caption, in a grid. */
export function StillGallery({ context, gridClass, figureClass, stageClass }: { context: StillsContext; gridClass: string; figureClass: string; stageClass?: string }) {
  return (
    <div className={gridClass}>
      {STILLS.map((s) => (
        <figure key={s.key} className={figureClass} data-still={s.key}>
          <WidgetStill still={s.key} context={context} className={stageClass} />
          <figcaption><strong>{s.title}</strong> {s.caption}</figcaption>
        </figure>
      ))}
    </div>
  );
}

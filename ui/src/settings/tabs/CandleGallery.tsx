// How it looks: every state of the widget as a still, drawn with the widget's
// own cards and candle on the user's projects. Nothing in a still reacts.
import type { ReactNode } from 'react';
import { Candle } from '../../widget/candle/Candle';
import { CheckinCard, MessageCard, StatusChip } from '../../widget/mini/MessageView';
import { pillTime } from '../../widget/mini/menuProjects';
import { cutText } from '../../widget/moments/momentText';
import { previewMoment, type SampleContext } from '../../widget/moments/previewMoment';
import type { WidgetMessage, WidgetMoment } from '../../widget/protocol/messages';
import { printMinutes } from '../model/clock';
import { Section } from '../controls';
import type { CandleSample, SampleProject } from './candleSample';
import '../../widget/mini/mini.css';

const STILL_STAGE = 9;
const nothing = () => {};

function sampleMessage(moment: WidgetMoment, ctx: SampleContext, patch: Partial<WidgetMessage> = {}): WidgetMessage {
  // A still never runs down: its timer bar is given a day.
  return { ...previewMoment(moment, ctx), id: `still-${moment}`, ttlMs: 86_400_000, ...patch };
}

function Pill({ project, total, open }: { project: SampleProject; total: number; open?: boolean }) {
  return (
    <div className="mini__stack">
      <span className="mini-pill">
        <span className="mini-dot" style={{ background: project.color }} />
        <span className="mini-pill__name">{cutText(project.name, 16)}</span>
        <span className="mini-pill__time">{pillTime(total)}</span>
      </span>
      {open ? (
        <div className="mini-controls">
          <span className="mini-btn">Stop</span>
          <span className="mini-btn">Break</span>
        </div>
      ) : null}
    </div>
  );
}

function Still({ title, body, children, pill }: { title: string; body: string; children?: ReactNode; pill: ReactNode }) {
  return (
    <figure className="st-still" data-still={title}>
      <div className="mini st-still-stage" inert>
        <div className="mini__column">
          {children ? <div className="mini__slot">{children}</div> : null}
          <span className="mini__candle">
            <Candle size={52} stage={STILL_STAGE} lit animate={false} />
          </span>
          {pill}
        </div>
      </div>
      <figcaption>
        <strong>{title}</strong> {body}
      </figcaption>
    </figure>
  );
}

export function CandleGallery({ sample, checkInOn }: { sample: CandleSample; checkInOn: boolean }) {
  const { context: ctx, project, other, projects } = sample;
  const total = ctx.totalSeconds;
  const pill = <Pill project={project} total={total} />;
  const now = new Date(ctx.nowMs);
  const clock = printMinutes(now.getHours() * 60 + now.getMinutes(), String(ctx.timeFormat));
  const card = (moment: WidgetMoment, patch?: Partial<WidgetMessage>) => (
    <MessageCard message={sampleMessage(moment, ctx, patch)} project={cutText(project.name, 16)} idleMode="keep" onAction={nothing} onDismiss={nothing} onHover={nothing} />
  );
  const suggest = sampleMessage('app-suggest', { ...ctx, app: 'VS Code' });
  return (
    <Section id="looks" title="How it looks" caption="Every state at full size, on your projects.">
      <div className="st-gallery">
        <Still title="At rest" body="A quiet pill: project and today. Clicks pass through." pill={pill} />
        <Still title="Hover" body="The pill grows into a card with Stop and Break under the project." pill={<Pill project={project} total={total} open />} />
        <Still title="A check-in" body="Every so often while you work: what did you do? A few words become a note." pill={pill}>
          <CheckinCard message={sampleMessage('check-in', ctx)} draft="" previous={null} error={null} saving={false}
            onDraft={nothing} onPin={nothing} onAction={nothing} onInputFocus={nothing} onTakeKeys={nothing} onLeaveInput={nothing} onHover={nothing} />
        </Still>
        <Still title="Back from away" body="The gap you were gone, then Keep or Drop it." pill={pill}>
          {card('idle-return-offer')}
        </Still>
        <Still title="A status line" body="A few words in a chip, then it fades. Never takes a click." pill={pill}>
          <StatusChip chip={{ icon: 'check', tone: 'productive', text: `Pinned to ${cutText(project.name, 20)} at ${clock}.` }} />
        </Still>
        <Still title="Switch project" body="A menu with your projects, one tap each." pill={pill}>
          <div className="mini-menu" aria-label="Switch project">
            {projects.slice(0, 4).map((p) => (
              <span key={p.id} className="mini-menu__item">
                <span className="mini-dot" style={{ background: p.color }} />
                {p.name}
                {p.id === project.id ? <span className="mini-menu__check">✓</span> : null}
              </span>
            ))}
            <hr />
            <span className="mini-menu__item">
              Check-ins<span className="mini-menu__check">{checkInOn ? 'On' : 'Off'}</span>
            </span>
          </div>
        </Still>
        <Still title="Writing a note" body="Two lines, Enter to pin it. A half-typed note survives." pill={pill}>
          <div className="mini-card mini-card--note">
            <div className="mini-card__head">
              <span className="mini-card__badge">Note</span>
            </div>
            <p className="mini-card__title">On {cutText(project.name, 18)}</p>
            <textarea className="mini-input" rows={2} readOnly value="Sketched the onboarding flow, next the copy" />
            <div className="mini-card__actions">
              <span className="mini-card__count">43/140</span>
              <span className="mini-btn mini-btn--primary">Pin note</span>
            </div>
          </div>
        </Still>
        <Still title="App suggestion" body="The app, the project it usually means, one tap to switch." pill={pill}>
          {card('app-suggest', { actions: suggest.actions.map((a) => (a.id === 'suggest-switch' ? { ...a, label: `Switch to ${cutText(other.name, 16)}` } : a)), text: suggest.text })}
        </Still>
        <Still title="Goal reached" body="Once a day, with the ring filled. No buttons." pill={pill}>
          {card('goal-reached')}
        </Still>
      </div>
    </Section>
  );
}

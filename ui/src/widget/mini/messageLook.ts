// How a widget message looks: a status chip or a card, with its icon, tone,
// badge, second line and button order.
import type { WidgetAction, WidgetMessage, WidgetMoment } from '../../kit/notices/widgetMessages';
import { cutText, parseDiscardAway, parseSuggestion } from '../../kit/candle/momentText';

export type Tone = 'focus' | 'idle' | 'accent' | 'break' | 'productive';

const LOOKS: Record<WidgetMoment, [string, Tone, string?]> = {
  'check-in': ['message-circle', 'focus', 'Check-in'],
  'idle-return-offer': ['clock', 'idle', 'Away'],
  'app-suggest': ['app-window', 'accent', 'Suggestion'],
  idle: ['hourglass', 'idle', 'Idle'],
  'break-over': ['coffee', 'break', 'Break'],
  'autostart-lit': ['zap', 'accent'],
  'session-hour': ['timer', 'focus'],
  'break-started': ['coffee', 'break'],
  'break-left': ['alarm-clock', 'break'],
  'goal-halfway': ['target', 'productive'],
  'goal-reached': ['circle-check-big', 'productive', 'Goal'],
  'goal-exceeded': ['flag', 'productive'],
  'pacing-behind': ['gauge', 'accent', 'Pace'],
  'schedule-not-tracking': ['sunrise', 'accent'],
  'not-tracking': ['play', 'accent', 'Not tracking'],
  'working-glance': ['flame', 'accent'],
  reset: ['coffee', 'break', 'Break'],
  'block-done': ['circle-check', 'focus'],
  'end-of-day': ['sunset', 'accent', 'End of day'],
  week: ['calendar-days', 'focus', 'Your week'],
  'block-start': ['calendar-clock', 'focus', 'Calendar'],
  'block-over': ['arrow-left-right', 'accent', 'Calendar'],
  estimate: ['hourglass', 'idle', 'Estimate'],
  meeting: ['video', 'focus', 'Meeting'],
};

const CHIP_MOMENTS: WidgetMoment[] = ['session-hour', 'break-started', 'break-left', 'autostart-lit', 'working-glance', 'goal-halfway', 'goal-exceeded', 'block-done', 'schedule-not-tracking'];

export type MessageLook = { kind: 'chip'; icon: string; tone: Tone } | { kind: 'card' | 'checkin'; icon: string; tone: Tone; badge: string };

export function messageLook(m: Pick<WidgetMessage, 'moment' | 'actions' | 'text'>, canType: boolean): MessageLook {
  const moment = m.moment;
  if (m.actions.length === 0) {
    if (moment === 'idle-return-offer') return { kind: 'chip', icon: 'check', tone: parseDiscardAway(m.text) ? 'accent' : 'productive' };
    if (!moment) return { kind: 'chip', icon: 'flame', tone: 'accent' };
    if (CHIP_MOMENTS.includes(moment)) return { kind: 'chip', icon: LOOKS[moment][0], tone: LOOKS[moment][1] };
  }
  if (!moment) return { kind: 'card', icon: 'flame', tone: 'accent', badge: 'Vantory' };
  const [icon, tone, badge] = LOOKS[moment];
  const kind = moment === 'check-in' && m.actions.length > 0 && canType ? 'checkin' : 'card';
  return { kind, icon, tone, badge: badge ?? 'Vantory' };
}

const projectDot = (name: string) => (name.endsWith('…') ? name : `${name}.`);

export function secondLine(m: Pick<WidgetMessage, 'moment' | 'text'>, ctx: { project: string; idleMode: 'ask' | 'off' | 'keep' }): string | null {
  switch (m.moment) {
    case 'check-in':
      return 'A few words become a note on your Calendar.';
    case 'not-tracking':
      return ctx.project && ctx.project !== 'your work' ? `Start picks up ${projectDot(ctx.project)}` : 'Start lights the candle.';
    case 'idle-return-offer':
      return `Keep counts it as idle on ${projectDot(ctx.project)} Drop takes it off today.`;
    case 'app-suggest': {
      const s = parseSuggestion(m.text);
      return s ? `Three minutes in ${s.app} while you track ${projectDot(ctx.project)}` : '';
    }
    case 'idle':
      if (ctx.idleMode === 'off') return `Idle stretches come off ${ctx.project} when you're back.`;
      if (ctx.idleMode === 'ask') return "Nothing pauses. When you're back, keep it or drop it.";
      return `Idle time stays on ${projectDot(ctx.project)} Nothing pauses.`;
    case 'break-over':
      return 'The next focus block starts in 5 seconds.';
    case 'goal-reached':
      return 'The candle burns down with your day. Rest well.';
    case 'pacing-behind':
      return 'Just a nudge, once a day. Never while you are away.';
    case 'reset':
      return 'A few minutes away from the screen keeps the next block sharp.';
    case 'end-of-day':
      return 'Stopped past your workday. See you tomorrow.';
    case 'week':
      return 'Your Friday summary. The Dashboard has the rest.';
    case 'block-start':
      return 'From your plan on the Calendar. One tap starts it.';
    case 'block-over':
      return 'Nothing is forced. Keep going if you are in the flow.';
    case 'estimate':
      return 'Refine the estimate on the Board, or keep going.';
    case 'meeting':
      return 'From your connected calendar. Tracked time stays yours.';
    default:
      return null;
  }
}

/** The buttons in their order (the primary one last) with their labels. */
export function orderedButtons(actions: WidgetAction[], suggestedProject?: string): (WidgetAction & { primary: boolean; iconOnly?: boolean })[] {
  const primaryIndex = Math.max(0, actions.findIndex((a) => a.tone === 'primary'));
  const label = (a: WidgetAction) => {
    if (a.id === 'checkin-note') return 'Note';
    if (a.id === 'idle-discard') return 'Drop it';
    if (a.id === 'idle-start-break') return 'Take a break';
    // At most 9 characters as a reader counts them (an emoji is one), as every cut of the widget's texts.
    if (a.id === 'suggest-switch' && suggestedProject && cutText(suggestedProject, 9) === suggestedProject.trim() && !suggestedProject.endsWith('…')) return `Switch to ${suggestedProject}`;
    return a.label;
  };
  const list = actions.map((a, i) => ({ ...a, label: label(a), primary: i === primaryIndex, iconOnly: a.id === 'suggest-mute' }));
  return [...list.filter((a) => !a.primary), ...list.filter((a) => a.primary)];
}

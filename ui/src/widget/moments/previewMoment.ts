// Sample messages for each moment: what a try on the real widget, the settings
// page and onboarding show. Nothing a sample does has effects.
import { checkinQuestion } from '../../kit/services/checkIns';
import type { TimeFormat } from '../../kit/services/timeFormat';
import { WIDGET_DEFAULT_TTL_MS, type WidgetAction, type WidgetMessage, type WidgetMoment, type WidgetPriority, type WidgetWeek } from '../../kit/notices/widgetMessages';
import { awayLabel, goalLabel, momentText, shortApp, shortProject, totalLabel } from '../../kit/candle/momentText';

export interface SampleContext {
  project?: string;
  otherProject?: string;
  totalSeconds: number;
  goalSeconds: number;
  sessionSeconds: number;
  activePercent: number;
  awaySeconds?: number;
  app?: string;
  checkinSinceMs?: number;
  timeFormat: TimeFormat | string;
  weekSeconds?: number;
  weekDays?: number;
  weekByDay?: number[];
  weekToday?: number;
  weekLetters?: string;
  nowMs: number;
}

/** The session a sample speaks of when nothing is tracked and no template has a work block. */
export const FALLBACK_SESSION_S = 3_120;

export type SampleMessage = Omit<WidgetMessage, 'id'> & { preview: true };

const a = (id: string, label: string, primary = false): WidgetAction => (primary ? { id, label, tone: 'primary' } : { id, label });

export function previewMoment(moment: WidgetMoment, ctx: SampleContext): SampleMessage {
  const project = shortProject(ctx.project);
  const other = shortProject(ctx.otherProject ?? ctx.project);
  const total = totalLabel(ctx.totalSeconds);
  const msg = (priority: WidgetPriority, text: string, actions: WidgetAction[] = [], ttlMs = WIDGET_DEFAULT_TTL_MS[priority], extra: Partial<SampleMessage> = {}): SampleMessage => ({
    priority, text, actions, ttlMs, moment, preview: true, ...extra,
  });
  switch (moment) {
    case 'check-in':
      return msg('check-in', checkinQuestion(ctx.checkinSinceMs ?? ctx.nowMs - 15 * 60_000, ctx.timeFormat),
        [a('checkin-skip', 'Skip'), a('checkin-switch', 'Switch'), a('checkin-note', 'Pin note', true)], 120_000,
        { checkIn: { sinceMs: ctx.checkinSinceMs ?? ctx.nowMs - 15 * 60_000, entryId: null, projectId: null } });
    case 'not-tracking':
      return msg('coach', momentText('not-tracking-nudge'), [a('nudge-pick', 'Pick project'), a('nudge-start', 'Start', true)], 30_000);
    case 'idle-return-offer':
      return msg('idle-return', momentText('idle-return-offer', { awayLabel: awayLabel(ctx.awaySeconds ?? 360) }), [a('idle-keep', 'Keep'), a('idle-discard', 'Discard')], 300_000);
    case 'app-suggest':
      return msg('app-suggest', momentText('app-suggest', { app: shortApp(ctx.app ?? 'VS Code'), project: other }),
        [a('suggest-switch', 'Switch', true), a('suggest-not-now', 'Not now'), a('suggest-mute', 'Mute')], 45_000);
    case 'idle':
      return msg('coach', momentText('idle'), [a('idle-start-break', 'Break')], 8_000);
    case 'break-over':
      return msg('coach', momentText('break-over', { project }), [a('break-extend', '+10 min')], 12_000);
    case 'autostart-lit':
      return msg('autostart', momentText('autostart-lit', { project }), [], 8_000);
    case 'session-hour':
      return msg('coach', momentText('session-hour', { hours: Math.max(1, Math.floor(ctx.sessionSeconds / 3600)), project }));
    case 'break-started':
    case 'goal-halfway':
    case 'goal-exceeded':
      return msg('coach', momentText(moment));
    case 'break-left':
      return msg('coach', momentText('break-left', { minutesLeft: 2 }));
    case 'goal-reached':
      return msg('coach', momentText('goal-reached', { totalLabel: goalLabel(Math.max(ctx.totalSeconds, ctx.goalSeconds)) }));
    case 'pacing-behind':
    case 'schedule-not-tracking':
      return msg('coach', momentText(moment), [], 20_000);
    case 'working-glance':
      return msg('coach', momentText('working-glance', { totalLabel: total, project }));
    case 'reset': {
      const n = Math.max(1, Math.round(ctx.sessionSeconds / 60));
      return msg('coach', `${n} ${n === 1 ? 'minute' : 'minutes'} in. Short break?`, [a('idle-start-break', 'Break', true), a('keep-going', 'Keep going')], 60_000);
    }
    case 'block-done':
      return msg('coach', 'Focus block done. Nice.');
    case 'end-of-day':
      return msg('coach', `${total} today, ${Math.min(100, Math.max(0, Math.round(ctx.activePercent)))}% active.`, [], 20_000);
    case 'week': {
      const known = (ctx.weekSeconds ?? 0) > 0 && (ctx.weekDays ?? 0) > 0;
      const text = known
        ? `${totalLabel(ctx.weekSeconds ?? 0)} this week across ${ctx.weekDays} ${ctx.weekDays === 1 ? 'day' : 'days'}.`
        : `${total} today. Your week is on the Dashboard.`;
      const week: WidgetWeek | undefined = ctx.weekByDay?.length === 7 ? { seconds: ctx.weekByDay, today: ctx.weekToday ?? 0, letters: ctx.weekLetters ?? 'MTWTFSS' } : undefined;
      return msg('coach', text, [], 20_000, week ? { week } : {});
    }
    case 'block-start':
      return msg('autostart', `Deep work on ${project} starts now.`, [a('light', 'Light it', true), a('not-now', 'Not now')], 60_000);
    case 'block-over':
      return msg('coach', 'Block over. Next is Vantory. Switch?', [a('switch', 'Switch', true), a('keep-going', 'Keep going')], 45_000);
    case 'estimate':
      return msg('coach', 'Past the 1h 30m estimate for this task.');
    case 'meeting':
      return msg('check-in', 'Design review starts now. Track it?', [a('track', 'Track', true), a('not-now', 'Not now')], 60_000);
  }
}

// What a notification rule asks of the one delivery path: the template, whether
// the rule is on, its throttle, how urgent it is and where it prefers to show,
// and the line it would put on the widget.
import type { SurfacePolicy, Urgency } from './delivery';
import type { NotificationTemplate } from './notificationTemplates';
import type { WidgetAction, WidgetCheckIn, WidgetHandlers, WidgetMoment, WidgetPriority } from './widgetMessages';

export interface RuleWidgetLine extends WidgetHandlers {
  id?: string;
  priority: WidgetPriority;
  text: string;
  actions?: WidgetAction[];
  ttlMs?: number;
  moment?: WidgetMoment;
  checkIn?: WidgetCheckIn;
}

export interface RuleRequest {
  ruleId: string;
  template: NotificationTemplate;
  enabled: boolean;
  throttleKey?: string;
  throttleIntervalMs?: number;
  urgency?: Urgency;
  surfacePolicy?: SurfacePolicy;
  widget?: RuleWidgetLine;
  onDesktopShown?: (notificationId: string) => void;
}

// Line icons by name (an open line-icon set), with the interface's aliases, each drawn by LineIcon.
import {
  ArrowLeft, ArrowRight, ArrowUpRight, Bell, Calendar, ChartNoAxesColumnIncreasing, Check, ChevronLeft,
  ChevronRight, CircleCheck, Clock, Coffee, Copy, Download, Ellipsis, Info, LayoutDashboard, Maximize,
  Minimize, Minus, Moon, PanelLeftClose, PanelLeftOpen, PenLine, Plus, Search, Settings2, ShieldCheck, SlidersHorizontal,
  Square, Sun, Timer, X,
} from 'lucide-react';
import { LineIcon, type LineIconProps, type LineShape } from './lineIcon';

export const ICON_ALIASES: Record<string, string> = {
  dashboard: 'layout-dashboard',
  chart: 'chart-no-axes-column-increasing',
  settings: 'settings-2',
  sliders: 'sliders-horizontal',
  'more-horizontal': 'ellipsis',
};

const ICONS: Record<string, LineShape> = {
  'layout-dashboard': LayoutDashboard,
  calendar: Calendar,
  'chart-no-axes-column-increasing': ChartNoAxesColumnIncreasing,
  timer: Timer,
  coffee: Coffee,
  sun: Sun,
  moon: Moon,
  bell: Bell,
  'settings-2': Settings2,
  'panel-left-close': PanelLeftClose,
  'panel-left-open': PanelLeftOpen,
  check: Check,
  x: X,
  clock: Clock,
  'shield-check': ShieldCheck,
  'arrow-left': ArrowLeft,
  'arrow-right': ArrowRight,
  'arrow-up-right': ArrowUpRight,
  'circle-check': CircleCheck,
  'chevron-left': ChevronLeft,
  'chevron-right': ChevronRight,
  download: Download,
  search: Search,
  minimize: Minimize,
  maximize: Maximize,
  copy: Copy,
  minus: Minus,
  square: Square,
  plus: Plus,
  info: Info,
  'sliders-horizontal': SlidersHorizontal,
  ellipsis: Ellipsis,
  'pen-line': PenLine,
};

export type IconProps = LineIconProps & { name: string };

export function Icon({ name, ...rest }: IconProps) {
  const shape = ICONS[ICON_ALIASES[name] ?? name];
  if (!shape) return <span className="nl-icon-missing" />;
  return <LineIcon shape={shape} {...rest} />;
}

export function namedIcon(name: string) {
  const Named = (props: Omit<IconProps, 'name'>) => <Icon name={name} {...props} />;
  Named.displayName = `Icon(${name})`;
  return Named;
}

export const DashboardIcon = namedIcon('dashboard');
export const CalendarIcon = namedIcon('calendar');
export const ChartIcon = namedIcon('chart');
export const TimerIcon = namedIcon('timer');
export const CoffeeIcon = namedIcon('coffee');
export const SunIcon = namedIcon('sun');
export const MoonIcon = namedIcon('moon');
export const BellIcon = namedIcon('bell');
export const SettingsIcon = namedIcon('settings');
export const PanelLeftCloseIcon = namedIcon('panel-left-close');
export const PanelLeftOpenIcon = namedIcon('panel-left-open');
export const CheckIcon = namedIcon('check');
export const XIcon = namedIcon('x');
export const ClockIcon = namedIcon('clock');
export const ShieldCheckIcon = namedIcon('shield-check');
export const ArrowLeftIcon = namedIcon('arrow-left');
export const ArrowRightIcon = namedIcon('arrow-right');
export const ArrowUpRightIcon = namedIcon('arrow-up-right');
export const CircleCheckIcon = namedIcon('circle-check');
export const ChevronLeftIcon = namedIcon('chevron-left');
export const ChevronRightIcon = namedIcon('chevron-right');
export const DownloadIcon = namedIcon('download');
export const SearchIcon = namedIcon('search');
export const MinimizeIcon = namedIcon('minimize');
export const MaximizeIcon = namedIcon('maximize');
export const CopyIcon = namedIcon('copy');
export const MinusIcon = namedIcon('minus');
export const SquareIcon = namedIcon('square');
export const PlusIcon = namedIcon('plus');
export const InfoIcon = namedIcon('info');
export const SlidersIcon = namedIcon('sliders');

// The one error boundary around each window's application.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { captureError } from '../kit/services/telemetry';
import { toError } from './crashDetails';

export interface ErrorBoundaryProps {
  scope: string;
  fallback?: ReactNode | ((error: Error) => ReactNode);
  children: ReactNode;
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, { error: Error | null }> {
  state = { error: null as Error | null };

  static getDerivedStateFromError(thrown: unknown) {
    return { error: toError(thrown) };
  }

  componentDidCatch(thrown: unknown, info: ErrorInfo) {
    console.error(`[ERROR_BOUNDARY] ${this.props.scope} crashed:`, thrown, info.componentStack);
    try {
      captureError(thrown, this.props.scope);
    } catch {
      // The reporter never takes the window down with it.
    }
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    const { fallback } = this.props;
    return typeof fallback === 'function' ? fallback(error) : (fallback ?? null);
  }
}
